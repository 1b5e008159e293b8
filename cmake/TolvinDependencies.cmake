# Every outside library comes from a Debian package (see scripts/install-deps).
find_package(simdjson REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(URIPARSER REQUIRED IMPORTED_TARGET liburiparser)
# Image decoding and PNG encoding (Platform/ImageCodec). giflib ships no pkg-config file.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(LIBJPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(LIBWEBP REQUIRED IMPORTED_TARGET libwebp libwebpdemux)
find_package(GIF REQUIRED)
# HTML parsing for the page extractors (Platform/HtmlDocument).
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
# JavaScriptCore for pipeline scripts, in the separately loaded module Modules/TolvinJavaScript.
pkg_check_modules(JAVASCRIPTCORE REQUIRED IMPORTED_TARGET javascriptcoregtk-6.0)
# WebKitGTK 6.0 (GTK 4) for off-screen page rendering, in the separately loaded module Modules/TolvinWeb.
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET webkitgtk-6.0 gtk4)
# Poppler draws a printed page again onto one page of the page's own size (Modules/TolvinWeb).
pkg_check_modules(POPPLER REQUIRED IMPORTED_TARGET poppler-glib)
# The desktop application (TolvinDesktop/): GLib, Cairo and Pango for its model (and libplist
# for the undo-history file, cmark-gfm with its extensions for markdown), gdk-pixbuf and
# librsvg for its off-screen painters, gtkmm 4 and fontconfig for its interface, Xlib for the
# clipboard types it serves to other programs on X11 itself (UI/Kit/X11ClipboardTypeServer).
pkg_check_modules(DESKTOP_MODEL REQUIRED IMPORTED_TARGET gio-2.0 cairo pangocairo libplist-2.0 libcmark-gfm)
pkg_check_modules(DESKTOP_RENDER REQUIRED IMPORTED_TARGET gdk-pixbuf-2.0 librsvg-2.0 gstreamer-pbutils-1.0 gstreamer-app-1.0)
pkg_check_modules(GTKMM REQUIRED IMPORTED_TARGET gtkmm-4.0 fontconfig x11)
# The desktop's PDF reader: Poppler opens, reads and draws pages, qpdf walks the objects
# (media boxes, rotation, embedded images), libjpeg encodes JPEG pages.
pkg_check_modules(DESKTOP_PDF REQUIRED IMPORTED_TARGET poppler-glib libqpdf libjpeg)

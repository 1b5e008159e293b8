/*
 * A GTK widget that keeps web views running while they are out of sight. Each child's size is
 * stored on the child itself as object data, written by setFrame and read back when the parking is
 * allocated. Parking a view stores its size, then moves it under this widget; from there GTK's
 * allocate and snapshot passes reach it like any other child, but its drawing is clipped to
 * nothing.
 */
#include "WebViewParking.hpp"

namespace {

constexpr const char* frameWidthKey = "tolvin-parked-width";
constexpr const char* frameHeightKey = "tolvin-parked-height";

int storedLength(GtkWidget* view, const char* key)
{
    // The integer is packed into the pointer itself, so nothing is allocated or freed; a view that
    // never had a size stored reads as 0.
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(view), key));
}

} // namespace

extern "C" {

#define TOLVIN_TYPE_WEB_VIEW_PARKING (tolvin_web_view_parking_get_type())
G_DECLARE_FINAL_TYPE(TolvinWebViewParking, tolvin_web_view_parking, TOLVIN, WEB_VIEW_PARKING, GtkWidget)

struct _TolvinWebViewParking {
    GtkWidget parent_instance;
};

G_DEFINE_FINAL_TYPE(TolvinWebViewParking, tolvin_web_view_parking, GTK_TYPE_WIDGET)

static void tolvin_web_view_parking_measure(GtkWidget*, GtkOrientation, int, int* minimum, int* natural, int* minimumBaseline, int* naturalBaseline)
{
    *minimum = 0;
    *natural = 0;
    *minimumBaseline = -1;
    *naturalBaseline = -1;
}

static void tolvin_web_view_parking_size_allocate(GtkWidget* widget, int, int, int)
{
    // The size given to the parking is ignored: every child sits at the origin with its own stored
    // size, so views overlap and may be larger than their parent. Measuring comes first because
    // GTK expects it before an allocation.
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child)) {
        int minimum = 0;
        int natural = 0;
        gtk_widget_measure(child, GTK_ORIENTATION_HORIZONTAL, -1, &minimum, &natural, nullptr, nullptr);
        gtk_widget_measure(child, GTK_ORIENTATION_VERTICAL, -1, &minimum, &natural, nullptr, nullptr);
        GtkAllocation allocation { 0, 0, storedLength(child, frameWidthKey), storedLength(child, frameHeightKey) };
        gtk_widget_size_allocate(child, &allocation, -1);
    }
}

// The views draw into an empty clip: WebKit hands each frame over when its view is
// snapshot, and would stop producing frames for a view that never is.
static void tolvin_web_view_parking_snapshot(GtkWidget* widget, GtkSnapshot* snapshot)
{
    const graphene_rect_t nothing {};
    gtk_snapshot_push_clip(snapshot, &nothing);
    for (GtkWidget* child = gtk_widget_get_first_child(widget); child; child = gtk_widget_get_next_sibling(child))
        gtk_widget_snapshot_child(widget, child, snapshot);
    gtk_snapshot_pop(snapshot);
}

static void tolvin_web_view_parking_dispose(GObject* object)
{
    GtkWidget* widget = GTK_WIDGET(object);
    // GTK requires a widget's children to be unparented before it is finalized. The loop takes the
    // first child until none is left, so a repeated dispose finds nothing to do.
    while (GtkWidget* child = gtk_widget_get_first_child(widget))
        gtk_widget_unparent(child);
    G_OBJECT_CLASS(tolvin_web_view_parking_parent_class)->dispose(object);
}

static void tolvin_web_view_parking_class_init(TolvinWebViewParkingClass* parkingClass)
{
    G_OBJECT_CLASS(parkingClass)->dispose = tolvin_web_view_parking_dispose;
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(parkingClass);
    widgetClass->measure = tolvin_web_view_parking_measure;
    widgetClass->size_allocate = tolvin_web_view_parking_size_allocate;
    widgetClass->snapshot = tolvin_web_view_parking_snapshot;
}

static void tolvin_web_view_parking_init(TolvinWebViewParking* parking)
{
    // Neither pointer events nor keyboard focus may land on the parking or the views in it,
    // although they belong to a live window.
    gtk_widget_set_can_target(GTK_WIDGET(parking), FALSE);
    gtk_widget_set_can_focus(GTK_WIDGET(parking), FALSE);
    gtk_widget_set_focusable(GTK_WIDGET(parking), FALSE);
}

} // extern "C"

namespace tolvin {

GtkWidget* WebViewParking::create()
{
    return GTK_WIDGET(g_object_new(TOLVIN_TYPE_WEB_VIEW_PARKING, nullptr));
}

bool WebViewParking::isParking(GtkWidget* widget)
{
    return widget && TOLVIN_IS_WEB_VIEW_PARKING(widget);
}

void WebViewParking::park(GtkWidget* parking, GtkWidget* view, int width, int height)
{
    // Stored before the move, so the first allocation under the parking already uses the new size.
    // For a view parked here already, this is all that is needed.
    setFrame(view, width, height);
    if (gtk_widget_get_parent(view) == parking)
        return;
    // The parent may hold the last reference; without this one, unparenting could destroy the view
    // before it gets its new parent.
    g_object_ref(view);
    if (gtk_widget_get_parent(view))
        gtk_widget_unparent(view);
    gtk_widget_set_parent(view, parking);
    g_object_unref(view);
}

void WebViewParking::setFrame(GtkWidget* view, int width, int height)
{
    g_object_set_data(G_OBJECT(view), frameWidthKey, GINT_TO_POINTER(width));
    g_object_set_data(G_OBJECT(view), frameHeightKey, GINT_TO_POINTER(height));
    // Only the allocation is queued, since the parking always measures 0 × 0. For a view shown
    // elsewhere the numbers are just stored until it is parked.
    if (GtkWidget* parent = gtk_widget_get_parent(view); isParking(parent))
        gtk_widget_queue_allocate(parent);
}

} // namespace tolvin

// The few calls of JavaScriptCore's C API that the engine module makes.
//
// libjavascriptcoregtk-6.0 exports the C API beside its GObject API, but its development
// package no longer ships the C headers. The GObject API has no execution time limit, and
// its only watchdog is a process-wide option that crashes when set after the first virtual
// machine exists; the C API sets a limit per context group. These declarations state the
// C API's stable ABI: opaque handles and plain C functions.
#pragma once

#include <cstddef>

extern "C" {

using JSContextGroupRef = const struct OpaqueJSContextGroup*;
using JSContextRef = const struct OpaqueJSContext*;
using JSGlobalContextRef = struct OpaqueJSContext*;
using JSStringRef = struct OpaqueJSString*;
using JSClassRef = struct OpaqueJSClass*;
using JSValueRef = const struct OpaqueJSValue*;
using JSObjectRef = struct OpaqueJSValue*;
using JSShouldTerminateCallback = bool (*)(JSContextRef context, void* data);

JSContextGroupRef JSContextGroupCreate(void);
void JSContextGroupRelease(JSContextGroupRef group);
void JSContextGroupSetExecutionTimeLimit(JSContextGroupRef group, double limit, JSShouldTerminateCallback callback, void* data);

JSGlobalContextRef JSGlobalContextCreateInGroup(JSContextGroupRef group, JSClassRef globalObjectClass);
void JSGlobalContextRelease(JSGlobalContextRef context);
JSObjectRef JSContextGetGlobalObject(JSContextRef context);

JSValueRef JSEvaluateScript(JSContextRef context, JSStringRef script, JSObjectRef thisObject, JSStringRef sourceURL,
    int startingLineNumber, JSValueRef* exception);

JSStringRef JSStringCreateWithUTF8CString(const char* string);
void JSStringRelease(JSStringRef string);
size_t JSStringGetMaximumUTF8CStringSize(JSStringRef string);
size_t JSStringGetUTF8CString(JSStringRef string, char* buffer, size_t bufferSize);

JSValueRef JSValueMakeFromJSONString(JSContextRef context, JSStringRef string);
JSValueRef JSValueMakeNull(JSContextRef context);
bool JSValueIsUndefined(JSContextRef context, JSValueRef value);
bool JSValueIsNull(JSContextRef context, JSValueRef value);
JSStringRef JSValueToStringCopy(JSContextRef context, JSValueRef value, JSValueRef* exception);
void JSObjectSetProperty(JSContextRef context, JSObjectRef object, JSStringRef propertyName, JSValueRef value,
    unsigned attributes, JSValueRef* exception);

} // extern "C"

/*
 * Reads and changes a window's _NET_WM_STATE list, and its focus and mapping, by talking to the X
 * server over Qt's own xcb connection. The public functions first fetch that connection and return
 * a neutral answer if it or the widget is null. State names are then turned into atoms and
 * compared with the list read back from the server. Nothing is cached, so answers cost blocking
 * round trips but reflect the server at that moment.
 */
#include "QtX11.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace zorbelin::toolkit::qt {

namespace {

// The zero passed for only_if_exists makes the server create an unknown name, so XCB_ATOM_NONE
// here means the request itself failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    if (!reply)
        return XCB_ATOM_NONE;
    return reply->atom;
}

// Null before the application object exists or on a platform other than X11. The connection
// belongs to Qt and must not be closed here.
xcb_connection_t* Connection()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

std::vector<xcb_atom_t> NetWmStates(xcb_connection_t* connection, xcb_window_t id,
                                    xcb_atom_t property)
{
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(connection, 0, id, property, XCB_ATOM_ATOM, 0, 1024);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection, cookie, nullptr), &std::free);
    // A window without the property answers with type none and format 0, which counts as an empty
    // list.
    if (!reply || reply->format != 32 || reply->type != XCB_ATOM_ATOM)
        return {};
    const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and an atom takes four: a 12-byte value gives three atoms.
    return {data, data + xcb_get_property_value_length(reply.get()) / 4};
}

} // namespace

void AddInitialNetWmStates(QWidget* window, std::initializer_list<const char*> states)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return;
    // winId() creates the native window if there is none yet, so the property can be set before
    // the first show.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t property = Atom(connection, "_NET_WM_STATE");
    std::vector<xcb_atom_t> atoms = NetWmStates(connection, id, property);
    for (const char* state : states)
        if (const xcb_atom_t atom = Atom(connection, state);
            atom != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), atom) == atoms.end())
            atoms.push_back(atom);
    // Replacing overwrites the whole list, hence the read above: with A present and A, B asked
    // for, A, B is written. The count is in atoms, not bytes.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    xcb_flush(connection);
}

bool HasNetWmState(QWidget* window, const char* state)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return false;
    const std::vector<xcb_atom_t> atoms = NetWmStates(
        connection, static_cast<xcb_window_t>(window->winId()), Atom(connection, "_NET_WM_STATE"));
    return std::find(atoms.begin(), atoms.end(), Atom(connection, state)) != atoms.end();
}

bool ViewableOnServer(QWidget* window)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return true;
    const xcb_get_window_attributes_cookie_t cookie =
        xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window->winId()));
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(connection, cookie, nullptr), &std::free);
    // Viewable also requires the ancestors to be mapped; a failed reply counts as not shown.
    return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool FocusDirectly(QWidget* window)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return false;
    // An unmapped window refuses the focus with an error, which is ours to drop.
    const xcb_void_cookie_t cookie =
        xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_PARENT,
                                    static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
    // Waits for the server's verdict, so the error is taken here instead of reaching Qt's event
    // queue. The result is true even if the focus was refused.
    std::free(xcb_request_check(connection, cookie));
    return true;
}

void RemoveNetWmState(QWidget* window, const char* state)
{
    xcb_connection_t* connection = Connection();
    if (!connection || !window)
        return;
    constexpr std::uint32_t kRemove = 0;
    constexpr std::uint32_t kFromApplication = 1;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window->winId());
    message.type = Atom(connection, "_NET_WM_STATE");
    message.data.data32[0] = kRemove;
    message.data.data32[1] = Atom(connection, state);
    message.data.data32[3] = kFromApplication;
    // The request goes to the root window, where the window manager listens, because it owns the
    // state of a mapped window. The root is that of the first screen.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
}

} // namespace zorbelin::toolkit::qt

// SPDX-License-Identifier: GPL-3.0-or-later
// Small questions to the X server that the command-line tools cannot ask.
//   x11probe selection-owner NAME        prints the owner window of selection NAME; fails when none
//   x11probe watch-damage WINDOW SECONDS  for SECONDS, prints one line per drawing into WINDOW or any of
//                                        its subwindows: "WALLCLOCK_S.US X Y WIDTH HEIGHT"
//   x11probe first-map SECONDS            prints "ready" once it listens, then the wall clock at which
//                                        the next top-level window (or its window manager's frame) is
//                                        mapped: "WALLCLOCK_S.US WINDOW"; fails when none is in SECONDS
//   x11probe cursor-image FILE            writes the pointer's current cursor to FILE as a PAM picture
//                                        (RGB_ALPHA) and prints "WIDTH HEIGHT HOTX HOTY"
//   x11probe window-icon WINDOW FILE      prints the sizes of WINDOW's icons ("WIDTHxHEIGHT" each) and
//                                        writes the largest to FILE as a PAM picture
#include <poll.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

int selectionOwner(xcb_connection_t* connection, const char* name)
{
    auto* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, std::strlen(name), name), nullptr);
    int status = 1;
    if (atom && atom->atom != XCB_ATOM_NONE) {
        auto* owner = xcb_get_selection_owner_reply(connection,
                                                    xcb_get_selection_owner(connection, atom->atom), nullptr);
        if (owner && owner->owner != XCB_WINDOW_NONE) {
            std::printf("0x%x\n", owner->owner);
            status = 0;
        }
        std::free(owner);
    }
    std::free(atom);
    return status;
}

void collectTree(xcb_connection_t* connection, xcb_window_t window, std::vector<xcb_window_t>& windows)
{
    windows.push_back(window);
    auto* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
    if (!tree)
        return;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        collectTree(connection, children[i], windows);
    std::free(tree);
}

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The timestamp is taken when the notification reaches us, not from the server's own millisecond
// clock: that one counts from an unknown start and would need its own alignment to the wall clock.
// The difference is the delivery of one event on an idle machine, well under a millisecond.
int watchDamage(xcb_connection_t* connection, xcb_window_t window, double seconds)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_damage_id);
    if (!extension || !extension->present) {
        std::fprintf(stderr, "x11probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    std::free(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));

    // Raw rectangles: one notification per drawing request, and nothing to acknowledge, so the watch
    // sends no request of its own while it runs. A program that draws into a child window (xclock)
    // is seen through the damage object on that child.
    std::vector<xcb_window_t> windows;
    collectTree(connection, window, windows);
    for (xcb_window_t w : windows) {
        const xcb_void_cookie_t cookie = xcb_damage_create_checked(connection, xcb_generate_id(connection), w,
                                                                   XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            std::fprintf(stderr, "x11probe: cannot watch window 0x%x (error %d)\n", w, error->error_code);
            std::free(error);
            return 1;
        }
    }
    const uint8_t damageNotify = extension->first_event + XCB_DAMAGE_NOTIFY;
    // A new damage object reports the whole visible window at once; that is not a repaint. The round
    // trip makes sure all of it has arrived before it is thrown away.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
        std::free(event);

    const double end = monotonicSeconds() + seconds;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == damageNotify) {
                timespec now{};
                clock_gettime(CLOCK_REALTIME, &now);
                const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
                std::printf("%lld.%06ld %d %d %d %d\n", static_cast<long long>(now.tv_sec),
                            now.tv_nsec / 1000, notify->area.x, notify->area.y, notify->area.width,
                            notify->area.height);
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        const double left = end - monotonicSeconds();
        if (left <= 0)
            break;
        poll(&fd, 1, static_cast<int>(left * 1000) + 1);
    }
    std::fflush(stdout);
    return 0;
}

void printWallClock()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::printf("%lld.%06ld", static_cast<long long>(now.tv_sec), now.tv_nsec / 1000);
}

int firstMap(xcb_connection_t* connection, double seconds)
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    // Listening for certain once the server has answered a request sent after the selection.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    const double end = monotonicSeconds() + seconds;
    pollfd fd{xcb_get_file_descriptor(connection), POLLIN, 0};
    for (;;) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                reinterpret_cast<const xcb_map_notify_event_t*>(event)->event == root;
            const xcb_window_t window = reinterpret_cast<const xcb_map_notify_event_t*>(event)->window;
            std::free(event);
            if (mapped) {
                printWallClock();
                std::printf(" 0x%x\n", window);
                return 0;
            }
        }
        if (xcb_connection_has_error(connection))
            return 1;
        const double left = end - monotonicSeconds();
        if (left <= 0)
            return 1;
        poll(&fd, 1, static_cast<int>(left * 1000) + 1);
    }
}

void writePam(FILE* file, unsigned width, unsigned height)
{
    std::fprintf(file, "P7\nWIDTH %u\nHEIGHT %u\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n", width,
                 height);
}

// One ARGB word as the bytes R, G, B, A.
void writePixel(FILE* file, uint32_t argb)
{
    const unsigned char rgba[4] = {static_cast<unsigned char>(argb >> 16),
                                   static_cast<unsigned char>(argb >> 8), static_cast<unsigned char>(argb),
                                   static_cast<unsigned char>(argb >> 24)};
    std::fwrite(rgba, 1, sizeof rgba, file);
}

int cursorImage(xcb_connection_t* connection, const char* fileName)
{
    // The server answers for cursors only to clients that have said which XFixes they speak.
    free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
    auto* cursor =
        xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr);
    if (!cursor)
        return 1;
    FILE* file = std::fopen(fileName, "wb");
    int status = 1;
    if (file) {
        writePam(file, cursor->width, cursor->height);
        // Premultiplied ARGB words; written straight, as a picture file holds them.
        const uint32_t* pixels = xcb_xfixes_get_cursor_image_cursor_image(cursor);
        for (int i = 0; i < cursor->width * cursor->height; ++i) {
            const uint32_t alpha = pixels[i] >> 24;
            uint32_t straight = alpha << 24;
            for (int shift = 0; shift < 24 && alpha != 0; shift += 8)
                straight |= (((pixels[i] >> shift) & 0xff) * 255 / alpha) << shift;
            writePixel(file, straight);
        }
        status = std::fclose(file) == 0 ? 0 : 1;
        std::printf("%u %u %u %u\n", cursor->width, cursor->height, cursor->xhot, cursor->yhot);
    }
    free(cursor);
    return status;
}

int windowIcon(xcb_connection_t* connection, xcb_window_t window, const char* fileName)
{
    const char name[] = "_NET_WM_ICON";
    auto* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return 1;
    auto* property = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1 << 20),
        nullptr);
    free(atom);
    if (!property)
        return 1;
    // Entries of WIDTH, HEIGHT and WIDTH x HEIGHT pixels, one after the other.
    const auto* words = static_cast<const uint32_t*>(xcb_get_property_value(property));
    const size_t count = xcb_get_property_value_length(property) / sizeof(uint32_t);
    const uint32_t* largest = nullptr;
    for (size_t at = 0; at + 2 <= count;) {
        const size_t pixels = static_cast<size_t>(words[at]) * words[at + 1];
        if (at + 2 + pixels > count)
            break;
        std::printf("%ux%u\n", words[at], words[at + 1]);
        if (!largest || pixels > static_cast<size_t>(largest[0]) * largest[1])
            largest = words + at;
        at += 2 + pixels;
    }
    int status = 1;
    FILE* file = largest ? std::fopen(fileName, "wb") : nullptr;
    if (file) {
        writePam(file, largest[0], largest[1]);
        for (size_t i = 0; i < static_cast<size_t>(largest[0]) * largest[1]; ++i)
            writePixel(file, largest[2 + i]);
        status = std::fclose(file) == 0 ? 0 : 1;
    }
    free(property);
    return status;
}

int usage()
{
    std::fprintf(stderr, "usage: x11probe selection-owner NAME\n"
                         "       x11probe watch-damage WINDOW SECONDS\n"
                         "       x11probe first-map SECONDS\n"
                         "       x11probe cursor-image FILE\n"
                         "       x11probe window-icon WINDOW FILE\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 3 && argc != 4)
        return usage();
    const bool owner = argc == 3 && std::strcmp(argv[1], "selection-owner") == 0;
    const bool damage = argc == 4 && std::strcmp(argv[1], "watch-damage") == 0;
    const bool map = argc == 3 && std::strcmp(argv[1], "first-map") == 0;
    const bool cursor = argc == 3 && std::strcmp(argv[1], "cursor-image") == 0;
    const bool icon = argc == 4 && std::strcmp(argv[1], "window-icon") == 0;
    if (!owner && !damage && !map && !cursor && !icon)
        return usage();

    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    int status = 2;
    if (owner) {
        status = selectionOwner(connection, argv[2]);
    } else if (cursor) {
        status = cursorImage(connection, argv[2]);
    } else if (icon) {
        status =
            windowIcon(connection, static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0)), argv[3]);
    } else if (map) {
        status = firstMap(connection, std::strtod(argv[2], nullptr));
    } else {
        char* rest = nullptr;
        const unsigned long window = std::strtoul(argv[2], &rest, 0);
        const double seconds = std::strtod(argv[3], nullptr);
        if (*rest == '\0' && window != 0 && seconds > 0)
            status = watchDamage(connection, static_cast<xcb_window_t>(window), seconds);
        else
            usage();
    }
    xcb_disconnect(connection);
    return status;
}

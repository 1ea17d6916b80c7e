// Small questions to the X server that the command-line tools cannot ask.
//   x11probe selection-owner NAME   prints the owner window of selection NAME; fails when none
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char* argv[])
{
    if (argc != 3 || std::strcmp(argv[1], "selection-owner") != 0) {
        std::fprintf(stderr, "usage: x11probe selection-owner NAME\n");
        return 2;
    }
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    const char* name = argv[2];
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
    xcb_disconnect(connection);
    return status;
}

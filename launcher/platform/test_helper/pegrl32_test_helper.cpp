// A small program for the platform tests, built only for them.
//   pegrl32_test_helper pid FILE   writes its pid to FILE and ends.
//   pegrl32_test_helper window     maps a normal top-level window that
//                                  carries its pid, after an unmapped helper
//                                  window of its own, and waits until the X
//                                  connection ends or 60 seconds pass.

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r != nullptr ? r->atom : 0;
  std::free(r);
  return a;
}

void setPid(xcb_connection_t* c, xcb_window_t w) {
  const std::uint32_t pid = static_cast<std::uint32_t>(::getpid());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, internAtom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL,
                      32, 1, &pid);
}

int writePid(const char* file) {
  const std::string tmp = std::string(file) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (f == nullptr) return 1;
  std::fprintf(f, "%d\n", static_cast<int>(::getpid()));
  std::fclose(f);
  return std::rename(tmp.c_str(), file) == 0 ? 0 : 1;
}

int showWindow() {
  ::alarm(60);  // never outlive a test run
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c) != 0) return 2;
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;

  // A helper window first: a search in window order would meet it first.
  const xcb_window_t helper = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, helper, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  setPid(c, helper);

  const xcb_window_t w = xcb_generate_id(c);
  const std::uint32_t values[] = {screen->white_pixel};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 50, 50, 200, 150, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
  const char title[] = "pegrl32 test helper";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      sizeof title - 1, title);
  const xcb_atom_t normal = internAtom(c, "_NET_WM_WINDOW_TYPE_NORMAL");
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, internAtom(c, "_NET_WM_WINDOW_TYPE"),
                      XCB_ATOM_ATOM, 32, 1, &normal);
  setPid(c, w);
  xcb_map_window(c, w);
  xcb_flush(c);
  while (xcb_generic_event_t* e = xcb_wait_for_event(c)) std::free(e);
  xcb_disconnect(c);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "pid") == 0) return writePid(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "window") == 0) return showWindow();
  std::fprintf(stderr, "usage: pegrl32_test_helper pid FILE | window\n");
  return 64;
}

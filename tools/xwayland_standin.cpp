// Test tool, loaded with LD_PRELOAD: makes the X server look like Xwayland to the program, by
// answering that the XWAYLAND extension is present, which is how Xwayland names itself. Every
// other request and reply goes through untouched.
//   LD_PRELOAD=libcorvanta-xwayland-standin.so corvanta ...
#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstring>

namespace {
// The sequence numbers of the queries for XWAYLAND; the program makes at most a few.
constexpr int kKept = 16;
unsigned int asked[kKept];
int count = 0;

template <typename F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" {

xcb_query_extension_cookie_t xcb_query_extension(xcb_connection_t* c, uint16_t name_len,
                                                 const char* name) {
    static auto real =
        Real<xcb_query_extension_cookie_t (*)(xcb_connection_t*, uint16_t, const char*)>(
            "xcb_query_extension");
    const xcb_query_extension_cookie_t cookie = real(c, name_len, name);
    if (name_len == 8 && std::memcmp(name, "XWAYLAND", 8) == 0) {
        asked[count++ % kKept] = cookie.sequence;
    }
    return cookie;
}

xcb_query_extension_reply_t* xcb_query_extension_reply(xcb_connection_t* c,
                                                       xcb_query_extension_cookie_t cookie,
                                                       xcb_generic_error_t** e) {
    static auto real =
        Real<xcb_query_extension_reply_t* (*)(xcb_connection_t*, xcb_query_extension_cookie_t,
                                              xcb_generic_error_t**)>("xcb_query_extension_reply");
    xcb_query_extension_reply_t* reply = real(c, cookie, e);
    for (int i = 0; i < kKept && reply; ++i) {
        if (i < count && asked[i] == cookie.sequence) reply->present = 1;
    }
    return reply;
}

}  // extern "C"

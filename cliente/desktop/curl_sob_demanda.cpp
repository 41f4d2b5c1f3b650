// libcurl loaded on first use instead of at program start. Linking libcurl pulls in some
// thirty libraries (TLS, Kerberos, LDAP, SSH...) whose loading and relocation cost the desktop
// program a large part of its start-up, although no request is made before a wallet is open.
// These definitions take the place of the libcurl functions the node client calls, and forward
// to the real ones, found with dlopen the first time any of them runs. A libcurl that cannot be
// loaded makes every call fail as curl itself reports a failed initialisation.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

struct Curl {
    CURLcode (*global_init)(long);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_perform)(CURL*);
    void (*easy_reset)(CURL*);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    CURLSH* (*share_init)();
    CURLSHcode (*share_setopt)(CURLSH*, CURLSHoption, ...);
    CURLSHcode (*share_cleanup)(CURLSH*);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLU* (*url)();
    void (*url_cleanup)(CURLU*);
    CURLUcode (*url_set)(CURLU*, CURLUPart, const char*, unsigned int);
    CURLUcode (*url_get)(CURLU*, CURLUPart, char**, unsigned int);
    const char* (*url_strerror)(CURLUcode);
    void (*free)(void*);
    bool ok = false;
};

template <class F>
void Achar(void* lib, const char* nome, F& destino, bool& ok) {
    destino = reinterpret_cast<F>(dlsym(lib, nome));
    ok = ok && destino != nullptr;
}

const Curl& Real() {
    static Curl c;
    static std::once_flag uma;
    std::call_once(uma, [] {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) return;
        bool ok = true;
        Achar(lib, "curl_global_init", c.global_init, ok);
        Achar(lib, "curl_easy_init", c.easy_init, ok);
        Achar(lib, "curl_easy_setopt", c.easy_setopt, ok);
        Achar(lib, "curl_easy_perform", c.easy_perform, ok);
        Achar(lib, "curl_easy_reset", c.easy_reset, ok);
        Achar(lib, "curl_easy_cleanup", c.easy_cleanup, ok);
        Achar(lib, "curl_easy_strerror", c.easy_strerror, ok);
        Achar(lib, "curl_easy_getinfo", c.easy_getinfo, ok);
        Achar(lib, "curl_share_init", c.share_init, ok);
        Achar(lib, "curl_share_setopt", c.share_setopt, ok);
        Achar(lib, "curl_share_cleanup", c.share_cleanup, ok);
        Achar(lib, "curl_slist_append", c.slist_append, ok);
        Achar(lib, "curl_slist_free_all", c.slist_free_all, ok);
        Achar(lib, "curl_url", c.url, ok);
        Achar(lib, "curl_url_cleanup", c.url_cleanup, ok);
        Achar(lib, "curl_url_set", c.url_set, ok);
        Achar(lib, "curl_url_get", c.url_get, ok);
        Achar(lib, "curl_url_strerror", c.url_strerror, ok);
        Achar(lib, "curl_free", c.free, ok);
        c.ok = ok;
    });
    return c;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) { return Real().ok ? Real().global_init(flags) : CURLE_FAILED_INIT; }
CURL* curl_easy_init() { return Real().ok ? Real().easy_init() : nullptr; }
CURLcode curl_easy_perform(CURL* h) { return Real().ok ? Real().easy_perform(h) : CURLE_FAILED_INIT; }
void curl_easy_reset(CURL* h) {
    if (Real().ok) Real().easy_reset(h);
}
void curl_easy_cleanup(CURL* h) {
    if (Real().ok) Real().easy_cleanup(h);
}
const char* curl_easy_strerror(CURLcode c) { return Real().ok ? Real().easy_strerror(c) : "libcurl indisponivel"; }

// The option's number says the type of its one argument.
CURLcode curl_easy_setopt(CURL* h, CURLoption opcao, ...) {
    if (!Real().ok) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, opcao);
    CURLcode r;
    if (opcao < CURLOPTTYPE_OBJECTPOINT) r = Real().easy_setopt(h, opcao, va_arg(ap, long));
    else if (opcao >= CURLOPTTYPE_OFF_T && opcao < CURLOPTTYPE_BLOB) r = Real().easy_setopt(h, opcao, va_arg(ap, curl_off_t));
    else r = Real().easy_setopt(h, opcao, va_arg(ap, void*));
    va_end(ap);
    return r;
}

// Every CURLINFO argument is a pointer.
CURLcode curl_easy_getinfo(CURL* h, CURLINFO info, ...) {
    if (!Real().ok) return CURLE_FAILED_INIT;
    va_list ap;
    va_start(ap, info);
    CURLcode r = Real().easy_getinfo(h, info, va_arg(ap, void*));
    va_end(ap);
    return r;
}

CURLSH* curl_share_init() { return Real().ok ? Real().share_init() : nullptr; }
CURLSHcode curl_share_cleanup(CURLSH* s) { return Real().ok ? Real().share_cleanup(s) : CURLSHE_NOT_BUILT_IN; }

CURLSHcode curl_share_setopt(CURLSH* s, CURLSHoption opcao, ...) {
    if (!Real().ok) return CURLSHE_NOT_BUILT_IN;
    va_list ap;
    va_start(ap, opcao);
    CURLSHcode r;
    if (opcao == CURLSHOPT_SHARE || opcao == CURLSHOPT_UNSHARE) r = Real().share_setopt(s, opcao, va_arg(ap, int));
    else r = Real().share_setopt(s, opcao, va_arg(ap, void*));
    va_end(ap);
    return r;
}

curl_slist* curl_slist_append(curl_slist* l, const char* s) { return Real().ok ? Real().slist_append(l, s) : nullptr; }
void curl_slist_free_all(curl_slist* l) {
    if (Real().ok) Real().slist_free_all(l);
}

CURLU* curl_url() { return Real().ok ? Real().url() : nullptr; }
void curl_url_cleanup(CURLU* u) {
    if (Real().ok) Real().url_cleanup(u);
}
CURLUcode curl_url_set(CURLU* u, CURLUPart parte, const char* texto, unsigned int flags) {
    return Real().ok ? Real().url_set(u, parte, texto, flags) : CURLUE_OUT_OF_MEMORY;
}
CURLUcode curl_url_get(CURLU* u, CURLUPart parte, char** texto, unsigned int flags) {
    return Real().ok ? Real().url_get(u, parte, texto, flags) : CURLUE_OUT_OF_MEMORY;
}
const char* curl_url_strerror(CURLUcode c) { return Real().ok ? Real().url_strerror(c) : "libcurl indisponivel"; }
void curl_free(void* p) {
    if (Real().ok) Real().free(p);
}

}  // extern "C"

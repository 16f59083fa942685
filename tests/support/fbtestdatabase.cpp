#include "tests/support/fbtestdatabase.h"

#include <dlfcn.h>
#include <link.h>
#include <firebird/Interface.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace zor::test {

namespace {

// The server runs as user firebird: as root, hand it the folder and the
// file; otherwise open them to everyone (a test folder, removed at the end).
void HandToServer(const std::filesystem::path& folder, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    if (geteuid() == 0) {
        const passwd* account = getpwnam("firebird");
        if (!account) throw std::runtime_error("no user firebird: is firebird3.0-server installed?");
        if (chown(folder.c_str(), account->pw_uid, account->pw_gid) != 0 ||
            chown(file.c_str(), account->pw_uid, account->pw_gid) != 0)
            throw std::runtime_error("cannot hand " + file.string() + " to user firebird");
        return;
    }
    fs::permissions(folder, fs::perms::all, fs::perm_options::add);
    fs::permissions(file,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::group_write | fs::perms::others_read | fs::perms::others_write,
                    fs::perm_options::add);
}

}  // namespace

// LeakSanitizer checks the process after the exit handlers have run. By then
// the client library has unloaded its plugins (and the engine its ICU and
// character-set modules), and the sanitizer stumbles over the thread-local
// storage of the unloaded libraries (a crash, not a report). So an exit
// handler registered after the sanitizer's, hence run before it, pins every
// loaded library and then shuts the engine down, its threads stopped.
void KeepEngineForLeakCheck() {
    static const bool done = [] {
        std::atexit([] {
            std::vector<std::string> loaded;
            dl_iterate_phdr(
                [](dl_phdr_info* info, std::size_t, void* names) {
                    if (info->dlpi_name && *info->dlpi_name)
                        static_cast<std::vector<std::string>*>(names)->push_back(info->dlpi_name);
                    return 0;
                },
                &loaded);
            for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            fb_shutdown(0, fb_shutrsn_app_stopped);
        });
        return true;
    }();
    (void)done;
}

std::filesystem::path FbTemplateDatabase() { return ZOR_TEST_TEMPLATE_DB; }

FbTestDatabase::FbTestDatabase(FbAccess access) : access_(access), file_(folder_ / "test.fdb") {
    KeepEngineForLeakCheck();
    std::filesystem::copy_file(FbTemplateDatabase(), file_);
    if (access_ == FbAccess::Loopback) HandToServer(folder_.Path(), file_);
}

std::string FbTestDatabase::ConnectionString() const {
    if (access_ == FbAccess::Loopback) return "localhost/" + std::to_string(kPuertoServidor) + ":" + file_.string();
    return file_.string();
}

std::string FbTestDatabase::User() {
    const char* user = std::getenv("ZOR_FB_USER");
    return user && *user ? user : "SYSDBA";
}

std::string FbTestDatabase::Password() {
    const char* password = std::getenv("ZOR_FB_PASSWORD");
    if (!password || !*password)
        throw std::runtime_error(
            "ZOR_FB_PASSWORD is not set: run the server tests through scripts/test, or export the "
            "SYSDBA password of the server on 127.0.0.1");
    return password;
}

}  // namespace zor::test

// The client library keeps, to the end of the process, its character-set
// converters (iconv) and the big numbers of its SRP login (libtommath);
// LeakSanitizer would report them in every Firebird test. Nothing of ours
// uses either library.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT: the sanitizer's hook
    return "leak:__gconv_open\nleak:__gconv_lookup_cache\nleak:libtommath.so\n";
}
extern "C" const char* __lsan_default_options() {  // NOLINT: the sanitizer's hook
    return "print_suppressions=0";
}

// The engine also loads and unloads modules while a test runs (ICU and the
// character-set library when a UTF8 or UNICODE_FSS column is created,
// released with the attachment), beyond the exit-time pinning above. With
// AddressSanitizer's interception of the dynamic TLS lookup, LeakSanitizer's
// final scan reads their stale TLS ranges and crashes in a test that passed.
// The interception only serves dynamic TLS, which none of our code uses.
extern "C" const char* __asan_default_options() {  // NOLINT: the sanitizer's hook
    return "intercept_tls_get_addr=0";
}

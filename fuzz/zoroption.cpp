// Options files from anywhere: the application's options are loaded from the
// bytes, saved to a new file and loaded again. A damaged or refused file must
// be a zor::Exception; what loads must save and load again.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/zorappopt.h"
#include "fuzz/support/workfolder.h"
#include "platform/core/exception.h"

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

const fs::path& Folder() { return zor::fuzz::WorkFolder(); }

zor::OptionPtr<zor::TZorAppOpt> NewRoot() {
    return zor::TZorOption::CreateRoot<zor::TZorAppOpt>("CONFIG", "fuzz",
                                                       &zor::TZorAppOpt::StaticClass(), ".spx");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path input = Folder() / "entrada.xml";
    const fs::path saved = Folder() / "salida.xml";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // What a damaged input left aside in an earlier run.
    for (const auto& entry : fs::directory_iterator(Folder()))
        if (entry.path().filename() != "entrada.xml") fs::remove(entry.path());
    auto root = NewRoot();
    try {
        root->Load(input.string());
    } catch (const zor::Exception&) {
        // A damaged file is kept aside by the save, which then writes anew.
        root->Save(input.string());
        return 0;
    }
    root->Save(saved.string());
    auto again = NewRoot();
    again->Load(saved.string());
    again->Save(input.string());
    return 0;
}

// The resources of the built qolt2wpt.exe and qolt2wpt-check.exe, read back through the Win32 calls
// that Explorer and the program loader use: the version information must
// name this release, and the application manifest must be embedded and
// accepted by the loader. Built for Windows only; run under Wine by the
// Windows suite.
//
// QOLT2WPT_TOOL_PATH and QOLT2WPT_CHECK_PATH are the .exe files' Linux
// paths: Wine reads an absolute path without a drive as one on the current
// drive, Z:, which is the Linux root.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct program {
    const char* path;
    std::string_view file_name;
};
constexpr program programs[] = {{QOLT2WPT_TOOL_PATH, "qolt2wpt.exe"}, {QOLT2WPT_CHECK_PATH, "qolt2wpt-check.exe"}};

// The whole version resource of the program at `tool`.
std::vector<char> version_block(const char* tool) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(tool, &ignored);
    if (size == 0) return {};
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(tool, 0, size, block.data())) return {};
    return block;
}

void expect_version_numbers(const char* tool) {
    std::vector<char> block = version_block(tool);
    ASSERT_FALSE(block.empty()) << "no version resource in " << tool;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    const struct {
        const char* name;
        DWORD most_significant;
        DWORD least_significant;
    } versions[] = {
        {"file version", fixed->dwFileVersionMS, fixed->dwFileVersionLS},
        {"product version", fixed->dwProductVersionMS, fixed->dwProductVersionLS},
    };
    for (const auto& v : versions) {
        SCOPED_TRACE(v.name);
        EXPECT_EQ(HIWORD(v.most_significant), QOLT2WPT_VERSION_MAJOR);
        EXPECT_EQ(LOWORD(v.most_significant), QOLT2WPT_VERSION_MINOR);
        EXPECT_EQ(HIWORD(v.least_significant), QOLT2WPT_VERSION_PATCH);
        EXPECT_EQ(LOWORD(v.least_significant), 0);
    }
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

TEST(VersionResource, NumbersAreTheProjectVersion) {
    for (const program& each : programs) {
        SCOPED_TRACE(each.file_name);
        expect_version_numbers(each.path);
    }
}

void expect_texts(const program& each) {
    std::vector<char> block = version_block(each.path);
    ASSERT_FALSE(block.empty()) << "no version resource in " << each.path;
    // The texts are found under the language and code page the resource
    // declares, as Explorer finds them.
    struct translation {
        WORD language;
        WORD code_page;
    }* translations = nullptr;
    UINT length = 0;
    ASSERT_TRUE(
        VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length));
    ASSERT_GE(length, sizeof(translation));
    char table[64];
    std::snprintf(table, sizeof table, "\\StringFileInfo\\%04x%04x\\", translations[0].language,
                  translations[0].code_page);

    const struct {
        const char* name;
        std::string_view expected;  // empty: any text, as long as there is one
    } texts[] = {
        {"FileVersion", QOLT2WPT_VERSION},
        {"ProductVersion", QOLT2WPT_VERSION},
        {"OriginalFilename", each.file_name},
        {"CompanyName", "The qolt2wpt authors"},
        {"ProductName", "qolt2wpt"},
        {"FileDescription", ""},
        {"LegalCopyright", ""},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        char* text = nullptr;
        UINT text_length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), (table + std::string(t.name)).c_str(), reinterpret_cast<void**>(&text),
                                   &text_length));
        ASSERT_NE(text, nullptr);
        if (t.expected.empty()) {
            EXPECT_NE(std::string_view(text), "");
        } else {
            EXPECT_EQ(std::string_view(text), t.expected);
        }
    }
}

TEST(VersionResource, TextsNameThisRelease) {
    for (const program& each : programs) {
        SCOPED_TRACE(each.file_name);
        expect_texts(each);
    }
}

// The activation context the loader builds from the manifest embedded in
// the tool (resource 1 of type RT_MANIFEST) when it starts the program, and
// closes at the end of the test.
class tool_activation_context {
public:
    explicit tool_activation_context(const char* tool) {
        ACTCTXA request{};
        request.cbSize = sizeof request;
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        request.lpSource = tool;
        request.lpResourceName = MAKEINTRESOURCEA(1);
        handle_ = CreateActCtxA(&request);
        error_ = GetLastError();
    }
    ~tool_activation_context() {
        if (handle_ != INVALID_HANDLE_VALUE) ReleaseActCtx(handle_);
    }
    tool_activation_context(const tool_activation_context&) = delete;
    tool_activation_context& operator=(const tool_activation_context&) = delete;
    HANDLE handle() const { return handle_; }
    DWORD error() const { return error_; }

private:
    HANDLE handle_;
    DWORD error_;
};

// The manifest's text, as embedded: resource 1 of type RT_MANIFEST (24).
std::string manifest_text(const char* tool) {
    const HMODULE module = LoadLibraryExA(tool, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (module == nullptr) return "";
    std::string text;
    if (const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24))) {
        if (const HGLOBAL loaded = LoadResource(module, resource)) {
            text.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(module, resource));
        }
    }
    FreeLibrary(module);
    return text;
}

// A windowsSettings value of the manifest, as the loader read it; empty when
// the manifest has no such setting.
std::wstring application_setting(HANDLE context, const wchar_t* name_space, const wchar_t* name) {
    wchar_t value[64];
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, name_space, name, value, sizeof value / sizeof value[0], &written)) {
        return L"";
    }
    return value;
}

void expect_manifest(const char* tool) {
    const tool_activation_context context(tool);
    // A manifest the loader cannot read stops the program from starting at all.
    ASSERT_NE(context.handle(), INVALID_HANDLE_VALUE)
        << "no manifest the loader accepts in " << tool << ", error " << context.error();

    // The supported versions, read from the text: the loader's list of them
    // comes in a layout that differs between Windows versions.
    const std::string manifest = manifest_text(tool);
    const struct {
        const char* name;
        const char* id;
    } systems[] = {
        {"Windows 7", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"},
        {"Windows 8", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38"},
        {"Windows 8.1", "1f676c76-80e1-4239-95bb-83d0f6d0da78"},
        {"Windows 10 and 11", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a"},
    };
    for (const auto& system : systems) {
        EXPECT_NE(manifest.find("<supportedOS Id=\"{" + std::string(system.id) + "}\"/>"), std::string::npos)
            << system.name << " is not declared";
    }

    EXPECT_EQ(application_setting(context.handle(), L"http://schemas.microsoft.com/SMI/2016/WindowsSettings",
                                  L"longPathAware"),
              L"true");
    // A code page of the process's own (UTF-8, say) would change how the
    // system reads the typed Shift_JIS name: it must stay the system's ANSI
    // code page.
    EXPECT_EQ(application_setting(context.handle(), L"http://schemas.microsoft.com/SMI/2019/WindowsSettings",
                                  L"activeCodePage"),
              L"");
}

TEST(ApplicationManifest, LoaderReadsWindows7To11AndLongPathsButNoCodePage) {
    for (const program& each : programs) {
        SCOPED_TRACE(each.file_name);
        expect_manifest(each.path);
    }
}

}  // namespace

// Raw file and console access through Win32, with no C runtime stream and so
// no text mode in between: the bytes read and written are exactly those in the
// file, on the console or in the pipe.
#include "platform.hpp"

#include "windows_api.hpp"

namespace qolt2wpt {
namespace {

HANDLE handle_of(platform_file file) { return reinterpret_cast<HANDLE>(file.handle); }

platform_file file_of(HANDLE handle) { return platform_file{reinterpret_cast<std::intptr_t>(handle)}; }

// Others may read, write, rename or delete the file while the tool has it
// open, as they may on POSIX.
constexpr DWORD share_everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// ReadFile and WriteFile take a DWORD count; larger requests go in pieces.
constexpr std::size_t largest_transfer = std::size_t{1} << 30;

DWORD transfer_size(std::size_t length) {
    return static_cast<DWORD>(length < largest_transfer ? length : largest_transfer);
}

// One file, whatever name it was opened by: the same volume and the same
// file index. `keep` need not be a disk file; then nothing is the same as it.
bool is_same_file(const BY_HANDLE_FILE_INFORMATION& opened, platform_file keep) {
    BY_HANDLE_FILE_INFORMATION kept{};
    return GetFileType(handle_of(keep)) == FILE_TYPE_DISK && GetFileInformationByHandle(handle_of(keep), &kept) &&
           opened.dwVolumeSerialNumber == kept.dwVolumeSerialNumber && opened.nFileIndexHigh == kept.nFileIndexHigh &&
           opened.nFileIndexLow == kept.nFileIndexLow;
}

// Makes the opened output ready to write: a file on disk is emptied, unless
// it is `keep` itself; NUL, a console or a pipe is used as it is, since only
// a file on disk can be emptied and lost. False when it may not be used.
bool prepare_output(HANDLE handle, bool existed, platform_file keep) {
    if (GetFileType(handle) != FILE_TYPE_DISK) return true;
    BY_HANDLE_FILE_INFORMATION opened{};
    if (!GetFileInformationByHandle(handle, &opened) || is_same_file(opened, keep)) return false;
    // CREATE_ALWAYS, the open a C runtime's "w" mode makes, refuses an
    // existing hidden or system file with ERROR_ACCESS_DENIED; so does this one.
    if (existed && (opened.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0) return false;
    return SetEndOfFile(handle) != 0;
}

}  // namespace

// Windows fails a write to a pipe without reader, or past a quota, without
// ending the process: nothing to change.
void platform_make_refused_writes_fail() noexcept {}

// The "A" functions: the typed bytes go to the system unchanged, as a name in
// the ANSI code page (Shift_JIS on a Japanese Windows, as typed at its console).
bool platform_open_for_reading(const char* name, platform_file* file) noexcept {
    const HANDLE handle =
        CreateFileA(name, GENERIC_READ, share_everything, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    *file = file_of(handle);
    return true;
}

bool platform_open_for_writing(const char* name, platform_file keep, platform_file* file) noexcept {
    // OPEN_ALWAYS rather than CREATE_ALWAYS: whether the file may be emptied
    // is decided on the open file, then SetEndOfFile empties it. Reading its
    // attributes needs FILE_READ_ATTRIBUTES besides the right to write.
    const HANDLE handle = CreateFileA(name, GENERIC_WRITE | FILE_READ_ATTRIBUTES, share_everything, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool existed = GetLastError() == ERROR_ALREADY_EXISTS;  // read before any other call
    if (!prepare_output(handle, existed, keep)) {
        CloseHandle(handle);
        return false;
    }
    *file = file_of(handle);
    return true;
}

std::ptrdiff_t platform_read(platform_file file, unsigned char* buffer, std::size_t capacity) noexcept {
    DWORD count = 0;
    if (ReadFile(handle_of(file), buffer, transfer_size(capacity), &count, nullptr)) return count;
    // A pipe whose writer has closed its end reports that as an error; for the
    // reader it is the end of the input, as a POSIX read returning 0.
    if (GetLastError() == ERROR_BROKEN_PIPE) return 0;
    return -1;
}

bool platform_write_all(platform_file file, const unsigned char* bytes, std::size_t length) noexcept {
    while (length > 0) {
        DWORD count = 0;
        if (!WriteFile(handle_of(file), bytes, transfer_size(length), &count, nullptr) || count == 0) return false;
        bytes += count;
        length -= count;
    }
    return true;
}

bool platform_close(platform_file file) noexcept { return CloseHandle(handle_of(file)) != 0; }

// A missing standard handle (NULL or INVALID_HANDLE_VALUE) needs no special
// case: every read or write on it fails, as on a closed POSIX descriptor.
platform_file platform_standard_input() noexcept { return file_of(GetStdHandle(STD_INPUT_HANDLE)); }

platform_file platform_standard_output() noexcept { return file_of(GetStdHandle(STD_OUTPUT_HANDLE)); }

platform_file platform_standard_error() noexcept { return file_of(GetStdHandle(STD_ERROR_HANDLE)); }

// Only a console has a console mode: a file, a pipe or NUL has none.
bool platform_is_terminal(platform_file file) noexcept {
    DWORD mode = 0;
    return GetConsoleMode(handle_of(file), &mode) != 0;
}

}  // namespace qolt2wpt

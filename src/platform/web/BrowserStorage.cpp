#include "platform/web/BrowserStorage.hpp"

#include <emscripten.h>

#include <cstdlib>

namespace {

// Reads `name` into a fresh malloc'd buffer of bytes; returns its length, -1
// for no value, -2 for a failed read (the message in *error, malloc'd too).
EM_JS(int, ff_storage_read, (const char* name, char** out, char** error), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(name));
        if (value === null) return -1;
        const bytes = _malloc(value.length + 1);
        for (let i = 0; i < value.length; ++i) HEAPU8[bytes + i] = value.charCodeAt(i) & 255;
        HEAP32[out >> 2] = bytes;
        return value.length;
    } catch (e) {
        const text = String(e && e.message || e);
        const size = lengthBytesUTF8(text) + 1;
        const buffer = _malloc(size);
        stringToUTF8(text, buffer, size);
        HEAP32[error >> 2] = buffer;
        return -2;
    }
});

// Writes `size` bytes at `bytes` under `name`; 0 when stored, else a malloc'd message.
EM_JS(char*, ff_storage_write, (const char* name, const unsigned char* bytes, int size), {
    try {
        // Built in pieces: one call with a million arguments would overflow the stack.
        let text = "";
        for (let at = 0; at < size; at += 8192) {
            text += String.fromCharCode.apply(null, HEAPU8.subarray(bytes + at, bytes + Math.min(size, at + 8192)));
        }
        window.localStorage.setItem(UTF8ToString(name), text);
        return 0;
    } catch (e) {
        const message = String(e && e.message || e);
        const length = lengthBytesUTF8(message) + 1;
        const buffer = _malloc(length);
        stringToUTF8(message, buffer, length);
        return buffer;
    }
});

// Copies the characters under `from` to `to` as they are (a damaged record
// may hold characters above 255, which a read as bytes would cut); 0 when
// copied, else a malloc'd message.
EM_JS(char*, ff_storage_copy, (const char* from, const char* to), {
    try {
        const value = window.localStorage.getItem(UTF8ToString(from));
        if (value === null) throw new Error("nothing to copy");
        window.localStorage.setItem(UTF8ToString(to), value);
        return 0;
    } catch (e) {
        const message = String(e && e.message || e);
        const length = lengthBytesUTF8(message) + 1;
        const buffer = _malloc(length);
        stringToUTF8(message, buffer, length);
        return buffer;
    }
});

std::string TakeText(char* text) {
    std::string result = text != nullptr ? text : "";
    std::free(text);
    return result;
}

} // namespace

namespace ff::web {

KeyValueBacking::ReadResult LocalStorageBacking::Read(const std::string& name, std::string& value,
                                                      std::string& error) const {
    char* bytes = nullptr;
    char* message = nullptr;
    const int size = ff_storage_read(name.c_str(), &bytes, &message);
    if (size == -1) return ReadResult::kMissing;
    if (size < 0) {
        error = "the browser's storage cannot be read: " + TakeText(message);
        return ReadResult::kFailed;
    }
    value.assign(bytes, static_cast<std::size_t>(size));
    std::free(bytes);
    return ReadResult::kFound;
}

bool LocalStorageBacking::Write(const std::string& name, const std::string& value, std::string& error) {
    char* message = ff_storage_write(name.c_str(), reinterpret_cast<const unsigned char*>(value.data()),
                                     static_cast<int>(value.size()));
    if (message == nullptr) return true;
    error = "the browser's storage refused it: " + TakeText(message);
    return false;
}

bool LocalStorageBacking::Copy(const std::string& from, const std::string& to, std::string& error) {
    char* message = ff_storage_copy(from.c_str(), to.c_str());
    if (message == nullptr) return true;
    error = "the browser's storage refused it: " + TakeText(message);
    return false;
}

} // namespace ff::web

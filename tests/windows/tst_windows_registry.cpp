// SPDX-License-Identifier: GPL-3.0-or-later
// The registry key the settings store uses on Windows: values and their
// types, missing values, and a read while another running copy rewrites the
// value with other lengths.
#include "check.h"

#include "registry_key.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <thread>

using rivelta::RegistryKey;
using rivelta::RegistryRead;
using rivelta::RegistryValue;
using namespace wincheck;

namespace {

// Checks RegistryKey against the real registry, under one key of the current user that all cases
// share. Cases start from freshKey, which empties that key, so none depends on what another left
// behind. Values go in through RegistryKey itself or through writeRaw, which can store shapes the
// class would not write, and are read back through RegistryKey::read. Main deletes the key after
// the last case. Two runs at the same time would disturb each other.
const std::wstring kKey = L"Software\\RiveltaWindowsChecks";

bool freshKey(RegistryKey &key)
{
    // The result is ignored because on a first run there is no key to delete.
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str());
    return key.open(kKey, true);
}

// Writes a value of any type and size straight through the system's call.
bool writeRaw(const std::wstring &name, DWORD type, const void *data, DWORD size)
{
    // Uses a handle of its own and does not create the key, so freshKey has to come first.
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and the system stores just that many, adding no NUL to text. That lets
    // the table store text without one.
    const LONG rc = RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE *>(data), size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

void integersRoundTrip()
{
    RegistryKey key;
    CHECK(freshKey(key));
    // The negative values and both limits show that the sign survives storage as an unsigned
    // 32-bit number: -1 is kept as 0xFFFFFFFF and must come back as -1.
    for (const int32_t value : {0, 1, -1, 640, INT32_MIN, INT32_MAX}) {
        CHECK(key.writeInteger(L"MainFormLeft", value));
        const RegistryRead read = key.read(L"MainFormLeft");
        CHECK(read.status == RegistryRead::Status::Found);
        CHECK(read.value.type == RegistryValue::Type::Integer);
        CHECK(read.value.integer == value);
        CHECK(read.value.dataSize == 4);
    }
}

void textsRoundTrip()
{
    RegistryKey key;
    CHECK(freshKey(key));
    // Covers empty text, a plain path, characters from several scripts, and a text long enough to
    // outgrow a small fixed buffer.
    const std::wstring texts[] = {L"", L"C:\\Plugins\\BRX_Example.dll",
                                  L"C:\\\u041f\u043b\u0430\u0433\u0438\u043d\u044b\\BRX_\u00e9\u20ac.dll",
                                  std::wstring(5000, L'x')};
    for (const std::wstring &text : texts) {
        CHECK(key.writeText(L"BRXPFilename", text));
        const RegistryRead read = key.read(L"BRXPFilename");
        CHECK(read.status == RegistryRead::Status::Found);
        CHECK(read.value.type == RegistryValue::Type::Text);
        CHECK(read.value.text == text);
        // The size counts bytes with the closing NUL, two per UTF-16 unit: 2 for the empty text,
        // 10002 for the one of 5000 characters.
        CHECK(read.value.dataSize == (text.size() + 1) * 2);
    }
}

struct Stored
{
    std::string name;
    DWORD type;
    std::wstring bytesAsText; // the data, as UTF-16 code units
    DWORD size;               // bytes of it to store
    RegistryRead::Status status;
    // This and the text are compared only when the status is Found.
    RegistryValue::Type valueType;
    std::wstring text;
};

void checkStored(const Stored &c)
{
    RegistryKey key;
    CHECK(freshKey(key));
    CHECK(writeRaw(L"Value", c.type, c.bytesAsText.data(), c.size));
    const RegistryRead read = key.read(L"Value");
    CHECK(read.status == c.status);
    // A failed read has no value to compare, so the row ends here.
    if (c.status != RegistryRead::Status::Found)
        return;
    CHECK(read.value.type == c.valueType);
    CHECK(read.value.dataSize >= c.size); // a reader may add the missing NUL
    CHECK(read.value.text == c.text);
}

std::vector<Stored> storedValues()
{
    using S = RegistryRead::Status;
    using T = RegistryValue::Type;
    // Sizes decide what is tested. "abc" with 6 bytes leaves out the NUL, while "%TEMP%" with 14
    // includes it and must come back unexpanded. The integer rows have sizes other than 4 and must
    // be refused, not padded or cut.
    return {
        {"text without its NUL", REG_SZ, L"abc", 6, S::Found, T::Text, L"abc"},
        {"text cut at an inner NUL", REG_SZ, std::wstring(L"ab\0cd", 6), 12, S::Found, T::Text, L"ab"},
        {"expandable text", REG_EXPAND_SZ, L"%TEMP%", 14, S::Found, T::Text, L"%TEMP%"},
        {"binary", REG_BINARY, L"\x0102\x0304", 4, S::Found, T::Other, L""},
        {"integer of 2 bytes", REG_DWORD, L"\x0001", 2, S::Failed, T::Other, L""},
        {"integer of 8 bytes", REG_DWORD, L"\x0001\x0000\x0000\x0000", 8, S::Failed, T::Other, L""},
    };
}

void missingValuesAndKeys()
{
    RegistryKey key;
    CHECK(freshKey(key));
    CHECK(key.read(L"LTPDir").status == RegistryRead::Status::Missing);
    key.close();
    // An open key without the value gives Missing, but a closed key gives Failed, so a caller can
    // tell "not set" from "could not look".
    CHECK(key.read(L"LTPDir").status == RegistryRead::Status::Failed);
    CHECK(!key.writeInteger(L"MainFormTop", 1));
    CHECK(!key.writeText(L"LTPDir", L"C:\\"));

    RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str());
    // With false, open must not create the key. The two calls after the next check create it with
    // true and then find it with false.
    CHECK(!key.open(kKey, false));
    CHECK(!key.isOpen());
    CHECK(key.open(kKey, true));
    CHECK(key.open(kKey, false));
}

// Another running copy writes the value over and over, each time a different
// length, while this one reads it: every read finds a whole value.
void readWhileAnotherCopyWrites()
{
    RegistryKey key;
    CHECK(freshKey(key));
    const std::wstring shortText = L"C:\\a.dll";
    const std::wstring longText = L"C:\\" + std::wstring(2000, L'b') + L".dll";
    CHECK(key.writeText(L"BRXPFilename", shortText));

    // Written by this thread and read by the writer, hence atomic.
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // The writer opens its own RegistryKey, as another process would, so the two threads share
        // no object.
        RegistryKey other;
        if (!other.open(kKey, false))
            return;
        // The length jumps by 97 and wraps at 2007, the size of longText: 0, 97, 194, up to 1940,
        // then 30. Growing and shrinking values both meet the reader.
        for (size_t i = 0; !stop; ++i)
            other.writeText(L"BRXPFilename", longText.substr(0, (i * 97) % longText.size()));
    });
    int failed = 0;
    int wrong = 0;
    for (int i = 0; i < 3000; ++i) {
        const RegistryRead read = key.read(L"BRXPFilename");
        if (read.status != RegistryRead::Status::Found)
            ++failed;
        else if (longText.compare(0, read.value.text.size(), read.value.text) != 0 && read.value.text != shortText)
            ++wrong;
    }
    // Has to come before the join, or the writer would loop for ever. The join in turn keeps the
    // captured locals alive until the thread ends.
    stop = true;
    writer.join();
    CHECK_MSG(failed == 0, std::to_string(failed) + " of 3000 reads failed");
    CHECK_MSG(wrong == 0, std::to_string(wrong) + " of 3000 reads were torn");
}

} // namespace

int main()
{
    std::vector<Case> cases = {
        {"integers round-trip", integersRoundTrip},
        {"texts round-trip", textsRoundTrip},
        {"missing values and keys", missingValuesAndKeys},
        {"read while another copy writes", readWhileAnotherCopyWrites},
    };
    for (const Stored &c : storedValues())
        cases.push_back({"stored: " + c.name, [c] { checkStored(c); }});
    const int failed = runCases("registry", cases);
    RegDeleteTreeW(HKEY_CURRENT_USER, kKey.c_str());
    return failed;
}

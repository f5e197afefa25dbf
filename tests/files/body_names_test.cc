// SPDX-License-Identifier: GPL-3.0-or-later
// The names file beside a system file: its strict format, its reading and its atomic write.
#include "files/body_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/temp_folder.h"

namespace sidereon {
namespace {

using testing::TempFolder;

// A name has 1 to kMaxBodyNameBytes bytes, counted in bytes and not in letters: "Země" has four
// letters but takes five. It neither starts nor ends with a space, holds no control character and
// is well-formed UTF-8. The case with a NUL passes its length of 3, because a string built from
// the bare literal would stop at the NUL and become the valid name "a".
TEST(BodyNamesTest, NamesFollowTheRules) {
    const struct {
        std::string name;
        bool valid;
    } cases[] = {
        {"Země", true},
        {"Alfa Centauri A", true},
        {"x", true},
        {std::string(kMaxBodyNameBytes, 'a'), true},
        {std::string(kMaxBodyNameBytes + 1, 'a'), false},
        {"", false},
        {" Země", false},
        {"Země ", false},
        {"a\tb", false},
        {"a\nb", false},
        {"a\rb", false},
        {std::string("a\0b", 3), false},
        {"a\x7f", false},
        {"a\xc2\x85", false},         // U+0085, a C1 control
        {"\xc3", false},              // a lead byte cut off
        {"\xc0\xaf", false},          // an overlong '/'
        {"\xe0\x80\xaf", false},      // another
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // beyond U+10FFFF
        {"\xf0\x9f\x8c\x8d", true},   // U+1F30D
        {"\x80", false},              // a lone continuation byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidBodyName(c.name), c.valid) << c.name;
    }
}

// The index in the list is the body's number in the file, running up to 100, and bodies without a
// name get no line. The parsed list is compared as a whole, so the entries left out of the file
// have to come back empty.
TEST(BodyNamesTest, TheFileHoldsTheHeaderAndOneLinePerNamedBody) {
    BodyNameList names;
    names[1] = "Slunce";
    names[3] = "Země";
    names[100] = "Poslední";
    const std::string bytes = encodeBodyNames(names);
    EXPECT_EQ(bytes, "sidereon-names 1\n1 Slunce\n3 Země\n100 Poslední\n");
    const BodyNamesParse back = parseBodyNames(bytes);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.names, names);
    // A list without names still gives the header line, and a header alone is a complete file.
    EXPECT_EQ(encodeBodyNames(BodyNameList{}), "sidereon-names 1\n");
    EXPECT_TRUE(parseBodyNames("sidereon-names 1\n").ok);
}

TEST(BodyNamesTest, AnyDepartureFromTheFormatRefusesTheWholeFile) {
    const struct {
        const char* what;
        std::string bytes;
        int line;
    } cases[] = {
        {"empty", "", 1},
        {"another header", "sidereon-names 2\n1 a\n", 1},
        {"a header without its LF", "sidereon-names 1", 1},
        {"CR LF", "sidereon-names 1\r\n1 a\r\n", 1},
        {"a last line without LF", "sidereon-names 1\n1 a", 2},
        {"an empty line", "sidereon-names 1\n\n", 2},
        {"no space", "sidereon-names 1\n1\n", 2},
        {"no name", "sidereon-names 1\n1 \n", 2},
        {"two spaces", "sidereon-names 1\n1  a\n", 2},
        {"a leading zero", "sidereon-names 1\n01 a\n", 2},
        {"zero", "sidereon-names 1\n0 a\n", 2},
        {"beyond the table", "sidereon-names 1\n101 a\n", 2},
        {"a sign", "sidereon-names 1\n+1 a\n", 2},
        {"not a number", "sidereon-names 1\nx a\n", 2},
        {"twice the same body", "sidereon-names 1\n2 a\n2 b\n", 3},
        {"out of order", "sidereon-names 1\n3 a\n2 b\n", 3},
        {"a control character", "sidereon-names 1\n1 a\x01\n", 2},
        {"bad UTF-8", "sidereon-names 1\n1 \xff\n", 2},
        {"too long a name", "sidereon-names 1\n1 " + std::string(65, 'a') + "\n", 2},
        {"a NUL", std::string("sidereon-names 1\n1 a\0\n", 22), 2},
        {"too long a file", "sidereon-names 1\n" + std::string(kMaxNamesFileBytes, 'a'), 1},
    };
    for (const auto& c : cases) {
        const BodyNamesParse r = parseBodyNames(c.bytes);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.line, c.line) << c.what;
        // In "twice the same body" the line "2 a" is good by itself, yet its name has to be
        // dropped as well.
        EXPECT_EQ(r.names, BodyNameList{}) << c.what << ": nothing half read is handed out";
    }
}

TEST(BodyNamesTest, TheFileBesideTheSystemIsReadStrictlyAndWrittenWhole) {
    TempFolder folder;
    const std::string system = (folder / "soustava.pla").string();
    const std::string file = namesFileFor(system);
    EXPECT_EQ(file, system + ".names");
    // Missing is kept apart from Refused, so a caller can tell a system without names from a names
    // file it cannot use.
    EXPECT_EQ(readBodyNamesFile(file).result, NamesFileRead::Missing);

    BodyNameList names;
    names[2] = "Měsíc";
    ASSERT_TRUE(writeBodyNamesFile(file, names));
    EXPECT_EQ(TempFolder::read(file), "sidereon-names 1\n2 Měsíc\n");
    NamesFileOutcome read = readBodyNamesFile(file);
    EXPECT_EQ(read.result, NamesFileRead::Read);
    EXPECT_EQ(read.names, names);

    TempFolder::write(file, "sidereon-names 1\n2 Měsíc");  // cut short
    read = readBodyNamesFile(file);
    EXPECT_EQ(read.result, NamesFileRead::Refused);
    EXPECT_EQ(read.names, BodyNameList{});

    // A FIFO is refused before anything could wait on it, and so is a folder.
    const std::string fifo = (folder / "fifo.pla.names").string();
    // A plain open of a FIFO for reading waits until a writer comes, so a reader that opened it
    // that way would hang this test. Mode 0600 lets the owner read it, so the refusal comes from
    // the kind of file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(readBodyNamesFile(fifo).result, NamesFileRead::Refused);
    EXPECT_EQ(readBodyNamesFile(folder.path().string()).result, NamesFileRead::Refused);
    // A write into a folder that does not exist fails and says so.
    EXPECT_FALSE(writeBodyNamesFile((folder / "no/such.pla.names").string(), names));
}

}  // namespace
}  // namespace sidereon

// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/Petscii.h"
#include "server/RequestName.h"

#include <gtest/gtest.h>

using namespace torvane;

namespace {

std::string Byte(int b)
{
    return std::string(1, char(b));
}

bool IsC64Letter(int b)
{
    return (b >= 0x41 && b <= 0x5A) || (b >= 0xC1 && b <= 0xDA);
}

bool IsHostLowerCase(int b)
{
    return b >= 0x61 && b <= 0x7A;
}

} // namespace

TEST(Names, BothC64LetterRangesGiveTheHostsLowerCase)
{
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(PetsciiToName(Byte(0x41 + i)), Byte(0x61 + i)) << i;
        EXPECT_EQ(PetsciiToName(Byte(0xC1 + i)), Byte(0x61 + i)) << i;
        EXPECT_EQ(NameToPetscii(Byte(0x61 + i)), Byte(0x41 + i)) << i;
        EXPECT_EQ(NameToPetscii(Byte(0x41 + i)), Byte(0x41 + i)) << i;
    }
}

// A listing shows an 8.3 alias's "~" as the C64's pi, which the C64
// sends back as 0xDE (or 0xFF): both stand for "~" again, as 0x7E does.
TEST(Names, PiStandsForTheTildeOfAnAlias)
{
    for (const int pi : {0xDE, 0xFF, 0x7E})
        EXPECT_EQ(PetsciiToName(Byte(pi)), "~") << std::hex << pi;
    EXPECT_EQ(PetsciiToName("MYGREA\xDE"
                            "1.PRG"),
              "mygrea~1.prg");
}

TEST(Names, EveryOtherByteIsLeftAlone)
{
    // Covers the boundaries 0x40, 0x5B, 0x60, 0x7B, 0xC0, 0xDB, the
    // separators, the wildcards, "$" and 0x00.
    for (int b = 0; b < 256; ++b) {
        if (!IsC64Letter(b) && b != 0xDE && b != 0xFF) {
            EXPECT_EQ(PetsciiToName(Byte(b)), Byte(b)) << std::hex << b;
        }
        if (!IsHostLowerCase(b)) {
            EXPECT_EQ(NameToPetscii(Byte(b)), Byte(b)) << std::hex << b;
        }
    }
}

TEST(Names, WordsAndMixedRanges)
{
    EXPECT_EQ(PetsciiToName("\x48\x45\x4C\x4C\x4F"), "hello");
    EXPECT_EQ(PetsciiToName("\xC8\xC5\xCC\xCC\xCF"), "hello");
    EXPECT_EQ(PetsciiToName("\x48\xC5\x2E\x50"), "he.p");
    // A result of the first range is not converted again.
    EXPECT_EQ(PetsciiToName("hello"), "hello");
    EXPECT_EQ(NameToPetscii("Read Me.txt"), "READ ME.TXT");
    EXPECT_EQ(NameToPetscii("READ ME.TXT"), "READ ME.TXT");
    EXPECT_EQ(PetsciiToName("GAMES/PAC*.?RG\\$0"), "games/pac*.?rg\\$0");
}

TEST(Names, LengthIsKeptFromEmptyTo255BytesWithZeroBytesInside)
{
    EXPECT_EQ(PetsciiToName(""), "");
    EXPECT_EQ(NameToPetscii(""), "");

    const std::string withZero("A\0B", 3);
    EXPECT_EQ(PetsciiToName(withZero), std::string("a\0b", 3));
    EXPECT_EQ(NameToPetscii(std::string("a\0b", 3)), std::string("A\0B", 3));

    std::string text;
    for (int i = 0; i < 255; ++i)
        text += char(i);
    const std::string name = PetsciiToName(text);
    ASSERT_EQ(name.size(), 255u);
    EXPECT_EQ(name[0x41], 'a');
    EXPECT_EQ(NameToPetscii(text).size(), 255u);
}

// The C64's own bytes come along with the host text, for a disk image.
TEST(Names, RequestNameReadsThePayloadWithoutItsCheckByte)
{
    TPacket rx;
    rx.Length = 0;
    rx.Data[0] = 0x41;
    EXPECT_EQ(RequestName(rx).text, "");
    EXPECT_EQ(RequestName(rx).petscii, "");

    rx.Length = 4;
    const uint8_t payload[] = {0xC4, 0x00, 0x2A, 0x41, 0x5A};
    std::copy(std::begin(payload), std::end(payload), rx.Data.begin());
    EXPECT_EQ(RequestName(rx).text, std::string("d\0*a", 4));
    EXPECT_EQ(RequestName(rx).petscii, std::string("\xC4\0*A", 4));

    rx.Length = 255;
    rx.Data.fill(0x58);
    const std::string name = RequestName(rx).text;
    EXPECT_EQ(name, std::string(255, 'x'));
    EXPECT_EQ(rx.Data[0], 0x58); // the packet is left as it was
}

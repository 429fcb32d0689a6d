#include "platform/cp1252.h"

#include <gtest/gtest.h>

namespace
{

TEST(Cp1252, HighControlBlockFollowsTheWindowsCodePage)
{
    struct Case {
        int code;
        char16_t unicode;
    };
    const Case cases[] = {
        {0x80, u'\u20AC'},
        {0x82, u'\u201A'},
        {0x85, u'\u2026'},
        {0x8A, u'\u0160'},
        {0x91, u'\u2018'},
        {0x96, u'\u2013'},
        {0x99, u'\u2122'},
        {0x9F, u'\u0178'},
        // The five codes the code page leaves undefined keep their value.
        {0x81, 0x81},
        {0x8D, 0x8D},
        {0x8F, 0x8F},
        {0x90, 0x90},
        {0x9D, 0x9D},
        // Outside the block every code is its own character.
        {0x00, 0x00},
        {'A', u'A'},
        {0x7F, 0x7F},
        {0xA0, 0xA0},
        {0xB2, u'\u00B2'},
        {0xFA, u'\u00FA'},
        {0xFF, u'\u00FF'},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pf::Cp1252ToUnicode(c.code), c.unicode) << c.code;
        EXPECT_EQ(pf::UnicodeToCp1252(c.unicode), c.code) << c.code;
    }
}

TEST(Cp1252, EveryCodeSurvivesTheRoundTrips)
{
    QString codes;
    QByteArray bytes;
    for (int code = 0; code <= 255; ++code) {
        codes += QChar(code);
        bytes += static_cast<char>(code);
    }
    const QString unicode = pf::CodesToUnicode(codes);
    ASSERT_EQ(unicode.size(), 256);
    EXPECT_EQ(unicode[0x80], QChar(0x20AC));

    QString back;
    ASSERT_TRUE(pf::ToCp1252(unicode, &back));
    EXPECT_EQ(back, codes);
    EXPECT_EQ(pf::EncodeCp1252(codes), bytes);
    EXPECT_EQ(pf::DecodeCp1252Bytes(bytes), codes);
}

TEST(Cp1252, CharactersWithoutACodeAreRefused)
{
    const QString unencodable[] = {
        QStringLiteral("Li \u674E"),    // a Chinese character
        QStringLiteral("\u0100"),       // A-macron, just past Latin-1
        QStringLiteral("\u0080"),       // a C1 control that the code page uses for the euro
        QStringLiteral("ok\U0001F600"), // outside the basic plane
    };
    for (const QString &text : unencodable) {
        QString codes = QStringLiteral("unchanged");
        EXPECT_FALSE(pf::ToCp1252(text, &codes)) << text.toStdString();
        EXPECT_EQ(codes, QStringLiteral("unchanged"));
    }
    QString codes;
    ASSERT_TRUE(pf::ToCp1252(QStringLiteral("Ren\u00E9e \u20AC5"), &codes));
    EXPECT_EQ(codes, QStringLiteral("Ren") + QChar(0xE9) + QStringLiteral("e ") + QChar(0x80) +
                         QStringLiteral("5"));
}

TEST(Cp1252, FileBytesOfACodeStringAreItsCodes)
{
    EXPECT_EQ(pf::EncodeCp1252(QString()), QByteArray());
    EXPECT_EQ(pf::DecodeCp1252Bytes(QByteArray("\xE9\x80z", 3)),
              QString(QChar(0xE9)) + QChar(0x80) + QChar('z'));
    // A character no code string holds is written as "?" rather than cut to a wrong byte.
    EXPECT_EQ(pf::EncodeCp1252(QStringLiteral("a\u674Eb")), QByteArray("a?b"));
}

} // namespace

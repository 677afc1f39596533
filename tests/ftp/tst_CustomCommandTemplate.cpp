#include <gtest/gtest.h>

#include <deque>

#include "CustomCommandTemplate.h"
#include "EngineLog.h"
#include "FtpReply.h"

using namespace CustomCommandTemplate;

namespace {

// Answers prompts in order and records what was asked.
struct ScriptedPrompt {
    std::deque<std::optional<QString>> answers;
    QStringList asked; // name, with " (secret)" for a masked field

    Prompt prompt()
    {
        return [this](const QString &name, bool secret) -> std::optional<QString> {
            asked << name + (secret ? " (secret)" : "");
            if (answers.empty())
                return std::nullopt;
            std::optional<QString> answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

} // namespace

TEST(CustomCommandTemplate, Expands)
{
    using S = Expansion::Status;
    struct Case {
        const char *name;
        QString text;
        QByteArray file;
        std::deque<std::optional<QString>> answers;
        S status;
        QByteArray command;
        QString logText;
        QStringList asked;
    };
    const Case cases[] = {
        {"plain", "HELP SITE", "", {}, S::Ready, "HELP SITE", ">HELP SITE", {}},
        {"file in the middle", "SITE CHMOD %[Attributes] %f now", "a b.txt", {"644"}, S::Ready,
         "SITE CHMOD 644 a b.txt now", ">SITE CHMOD 644 a b.txt now", {"Attributes"}},
        {"trailing %", "NOOP %", "", {}, S::FormatError, "", "", {}},
        {"unknown %x", "SITE %x", "", {}, S::FormatError, "", "", {}},
        {"capital F is no file", "SITE %F", "", {}, S::FormatError, "", "", {}},
        {"error after a prompt", "SITE %[A] %q", "", {"1"}, S::FormatError, "", "", {"A"}},
        {"unterminated prompt takes the rest", "SITE INDEX %[File name", "", {"x"}, S::Ready, "SITE INDEX x",
         ">SITE INDEX x", {"File name"}},
        // Cancel inserts nothing; the command still goes.
        {"cancelled prompt", "SITE INDEX %[File]", "", {std::nullopt}, S::Ready, "SITE INDEX ", ">SITE INDEX ",
         {"File"}},
        {"inserted %f is not expanded again", "DELE %f", "%f%[x]", {}, S::Ready, "DELE %f%[x]", ">DELE %f%[x]", {}},
        {"answer holding %f stays", "SITE %[A]", "file", {"%f"}, S::Ready, "SITE %f", ">SITE %f", {"A"}},
        {"answer with CR LF refused", "SITE %[A]", "", {"x\r\nDELE y"}, S::Refused, "", "", {"A"}},
        {"file name with LF refused", "DELE %f", "a\nDELE b", {}, S::Refused, "", "", {}},
        {"masked prompts", "SITE PSWD \"%[Old Passwd]\" \"%[New Passwd]\"", "", {"old1", "n3w"}, S::Ready,
         "SITE PSWD \"old1\" \"n3w\"", ">SITE PSWD \"****\" \"***\"", {"Old Passwd (secret)", "New Passwd (secret)"}},
        {"PASS and pwd masked", "PASS %[Pwd]", "", {"s3cret"}, S::Ready, "PASS s3cret", ">PASS ******",
         {"Pwd (secret)"}},
        {"ACCT masked whatever the prompt", "ACCT %[Account]", "", {"abc"}, S::Ready, "ACCT abc", ">ACCT ***",
         {"Account"}},
        {"non-ASCII answer", "SITE %[Name]", "", {QString::fromUtf8("ñandú")}, S::Ready, "SITE ñandú",
         QString::fromUtf8(">SITE ñandú"), {"Name"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompt prompt;
        prompt.answers = c.answers;
        const Expansion got = expand(c.text, c.file, prompt.prompt());
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.command, c.command);
        EXPECT_EQ(got.logText, c.logText);
        EXPECT_EQ(prompt.asked, c.asked);
        if (c.status == S::FormatError)
            EXPECT_EQ(got.error, FORMAT_ERROR);
        if (c.status == S::Refused) {
            EXPECT_FALSE(got.error.contains("\r"));
            EXPECT_FALSE(got.error.contains("DELE y")); // a value refused is not shown
        }
    }
}

TEST(CustomCommandTemplate, PerFileAndSecretPrompts)
{
    EXPECT_TRUE(isPerFile("SITE CHMOD %[Attributes] %f"));
    EXPECT_TRUE(isPerFile("X %f Y"));
    EXPECT_FALSE(isPerFile("SITE INDEX %[File]"));
    for (const char *name : {"Old Passwd", "PASSWORD", "pswd", "my pwd"})
        EXPECT_TRUE(isSecretPrompt(name)) << name;
    for (const char *name : {"Attributes", "File", "pw"})
        EXPECT_FALSE(isSecretPrompt(name)) << name;
}

TEST(CustomCommandTemplate, CollectsTheLinesBeforeTheLast)
{
    struct Case {
        const char *name;
        QList<QByteArray> lines;
        QString shown;
    };
    const Case cases[] = {
        {"one line", {"200 NOOP ok"}, ""},
        {"help, run together", {"214-The following commands are recognized.", " ABOR ACCT", "214 Help OK."},
         "214-The following commands are recognized. ABOR ACCT"},
        {"inner line with digits", {"211-Status", "200 inner text", "211 End"}, "211-Status200 inner text"},
        {"control characters replaced", {"214-a\x1b[2Jb", "214 ok"}, QString("214-a") + QChar(0xFFFD) + "[2Jb"},
        {"empty reply", {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collected(FtpReply(c.lines)), c.shown);
    }
}

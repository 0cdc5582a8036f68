/*
 * Checks TPublic, a store of named members looked up without case or surrounding blanks. An
 * automatic instance creates an unknown member on read or write, while a strict one throws
 * ProgramError with one sub-code for reads and another for writes. Members keep insertion order
 * and can be saved and restored as a whole. Check with a true flag grows a nested store reachable
 * through tree, and Release on the root empties both levels.
 */
#include "base/error_object.h"
#include "base/public_object.h"

#include <gtest/gtest.h>

namespace tivra::test {
namespace {

// Runs the action and returns the sub-code of the ProgramError it throws, or 0 when nothing is
// thrown; every expected failure must also carry the same description.
int errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ProgramError &e) {
        EXPECT_EQ(e.error().description, QStringLiteral("Message !found"));
        return e.error().subCode;
    }
    return 0;
}

TEST(PublicTest, UnknownMembersAreMadeOnlyWhenAutomatic)
{
    TPublic automatic;
    // Reading an unknown name on an automatic instance creates it empty, and because blanks and
    // case are ignored the check by its upper-case name finds it.
    EXPECT_EQ(automatic.member(QStringLiteral(" nome ")).toText(), QString());
    EXPECT_TRUE(automatic.IsDef(QStringLiteral("NOME")));
    automatic.setMember(QStringLiteral("idade"), 3);
    EXPECT_EQ(automatic.Get(QStringLiteral("Idade")).toNumber(), 3);

    TPublic strict(false);
    EXPECT_EQ(errorOf([&] { strict.member(QStringLiteral("x")); }), 1004);
    EXPECT_EQ(errorOf([&] { strict.setMember(QStringLiteral("x"), 1); }), 1005);
    // Get never creates, even on an automatic instance, so a missing name fails like a strict
    // read.
    EXPECT_EQ(errorOf([&] { automatic.Get(QStringLiteral("falta")); }), 1004);
    EXPECT_EQ(strict.nCount(), 0);
}

TEST(PublicTest, MembersKeepTheirOrderAndValues)
{
    TPublic p;
    p.Add(QStringLiteral("b"), 1);
    p.Add(QStringLiteral("a"), 2);
    // SetArray on a name that already exists, matched without case, returns its 1-based position
    // and leaves the stored value alone.
    EXPECT_EQ(p.SetArray(QStringLiteral("B"), 9), 1);
    EXPECT_EQ(p.Get(QStringLiteral("b")).toNumber(), 1); // kept
    // The new member lands at position 3, and each SetValue at that position adds one element to
    // the array held there, so two calls give size 2.
    p.SetValue(p.SetArray(QStringLiteral("lista"), Value::array()), QStringLiteral("x"));
    p.SetValue(p.GetPos(QStringLiteral("lista")), QStringLiteral("y"));
    EXPECT_EQ(p.Get(QStringLiteral("lista")).size(), 2);
    const TPublic::Members saved = p.Save();
    p.Del(QStringLiteral("b"));
    // Names are stored upper-cased, so after b is deleted the first member is A.
    EXPECT_EQ(p.aFields.first().first, QStringLiteral("A"));
    p.Restore(saved);
    // Restore brings back the saved order, which puts lista third again.
    EXPECT_EQ(p.GetPos(QStringLiteral("lista")), 3);
}

TEST(PublicTest, CheckGrowsATree)
{
    TPublic root;
    root.Check(QStringLiteral("nfe"), {}, true);
    root.tree(QStringLiteral("nfe"))->Check(QStringLiteral("emit"), {}, true);
    root.tree(QStringLiteral("nfe"))->tree(QStringLiteral("emit"))->Add(QStringLiteral("cnpj"), QStringLiteral("1"));
    root.Check(QStringLiteral("nfe"), QStringLiteral("ignored"));
    ASSERT_TRUE(root.tree(QStringLiteral("NFE")));
    EXPECT_EQ(root.tree(QStringLiteral("NFE"))->tree(QStringLiteral("EMIT"))->Get(QStringLiteral("CNPJ")).toText(),
              QStringLiteral("1"));
    const auto nested = root.tree(QStringLiteral("nfe"));
    root.Release();
    EXPECT_EQ(root.nCount(), 0);
    EXPECT_EQ(nested->nCount(), 0);
}

} // namespace
} // namespace tivra::test

#include "dialogs/run_modal.h"
#include "settle.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace tivra {
namespace {

// A window that ends by itself once it has shown: with a notice of its own first, as the export
// windows do, or straight away.
class SelfClosing : public QDialog
{
public:
    SelfClosing(bool notice, QWidget *parent) : QDialog(parent), notice_(notice) {}

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        QMetaObject::invokeMethod(
            this, [this] {
                if (notice_) {
                    QDialog box(this);
                    QMetaObject::invokeMethod(&box, [&box] { box.accept(); }, Qt::QueuedConnection);
                    box.exec();
                }
                done(1);
            },
            Qt::QueuedConnection);
    }

private:
    bool notice_;
};

TEST(RunModal, AfterAWindowThatClosesItselfTheOpenerAnswersItsAltLetters)
{
    for (const bool notice : {false, true}) {
        QDialog opener;
        auto *field = new QLineEdit(&opener);
        auto *button = new QPushButton(QStringLiteral("&Zeta"), &opener);
        auto *layout = new QVBoxLayout(&opener);
        layout->addWidget(field);
        layout->addWidget(button);
        // A mnemonic presses the button at once and clicks it a moment later.
        int pressed = 0;
        QObject::connect(button, &QPushButton::pressed, [&pressed] { ++pressed; });
        opener.show();
        QApplication::setActiveWindow(&opener);
        field->setFocus();
        test::settle();

        SelfClosing window(notice, &opener);
        EXPECT_EQ(runModal(window), 1);
        test::settle();

        QWidget *typed = QApplication::focusWidget();
        ASSERT_NE(typed, nullptr) << "nenhum controle com o foco; aviso: " << notice;
        EXPECT_EQ(typed, field);
        QTest::keyClick(typed, Qt::Key_Z, Qt::AltModifier);
        EXPECT_EQ(pressed, 1) << "aviso: " << notice;
    }
}

} // namespace
} // namespace tivra

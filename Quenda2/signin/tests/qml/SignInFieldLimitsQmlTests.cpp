// The e-mail fields of the account screens take no more than an address can be: a pasted novel
// is cut at the limit before it reaches the model.
#include "support/QmlFixture.h"
#include "tests/SignInTestWorld.h"

#include <Quenda2/signin/EmailPattern.h>

#include <gtest/gtest.h>

#include <QQuickItem>

namespace quenda::signin::test {
namespace {

using quenda::ui::test::QmlFixture;

TEST(SignInFieldLimitsQmlTests, theEmailFieldsTakeAtMost320Characters)
{
    for (const char* view : {"SignInView.qml", "SignUpView.qml", "ForgotPasswordView.qml"}) {
        SignInWorld world;
        QmlFixture qml;
        qml.setInitialProperties({{"flowModel", QVariant::fromValue(&world.flow)}});
        QQuickItem* root = qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Quenda/SignIn/") + QString::fromUtf8(view)));
        ASSERT_NE(root, nullptr) << view;
        QQuickItem* field = qml.find("emailField");
        ASSERT_NE(field, nullptr) << view;
        EXPECT_EQ(field->property("maximumLength").toInt(), static_cast<int>(maximumEmailLength)) << view;
        QMetaObject::invokeMethod(field, "insert", Q_ARG(int, 0), Q_ARG(QString, QString(30000, QLatin1Char('a'))));
        EXPECT_EQ(field->property("text").toString().size(), static_cast<qsizetype>(maximumEmailLength)) << view;
    }
}

} // namespace
} // namespace quenda::signin::test

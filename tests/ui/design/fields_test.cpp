/*
 * Creates form fields from QML snippets in a real engine and examines them through their
 * properties, as the C++ side has no types for them. Each test installs the module into its own
 * engine first, since the snippets import it, then reaches the inner text input through the
 * field's "input" property.
 */
#include "ui/setup/ui_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Builds a field of the module with its callers' cap and types past it.
struct FieldCase {
    const char* type;
    int cap;
};

// Returns null after recording a failure when the snippet doesn't compile, so callers must assert
// the result before using it. The object outlives the component made here, but not the engine,
// which callers declare first so that it is destroyed last.
std::unique_ptr<QObject> make(QQmlEngine& engine, const QString& qml)
{
    QQmlComponent component(&engine);
    component.setData(qml.toUtf8(), QUrl(QStringLiteral("qrc:/field_test.qml")));
    std::unique_ptr<QObject> obj(component.create());
    if (!obj)
        ADD_FAILURE() << component.errorString().toStdString();
    return obj;
}

} // namespace

TEST(FormFields, LengthCapsRefuseTypingPastTheLimit)
{
    QQmlEngine engine;
    tvy::ui::installUi(engine);
    const FieldCase cases[] = {
        {"LoginField", 120}, {"PasswordField", 120}, {"STUNServerField", 253},
        {"RegistrationServerField", 253}, {"ContactPageField", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const auto field = make(engine, QStringLiteral("import QtQuick\nimport Telvoy.Ui\n%1 { width: 300; maxLength: %2 }")
                                            .arg(QString::fromLatin1(c.type))
                                            .arg(c.cap));
        ASSERT_TRUE(field);
        QObject* input = field->property("input").value<QObject*>();
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->property("maximumLength").toInt(), c.cap);
        // Sets the text in one go instead of sending keys: with a cap of 120, 150 characters go in
        // and 120 must remain.
        input->setProperty("text", QString(c.cap + 30, QLatin1Char('x')));
        EXPECT_EQ(input->property("text").toString().size(), c.cap);
    }
}

TEST(FormFields, ValidatorErrorAndPasswordEye)
{
    QQmlEngine engine;
    tvy::ui::installUi(engine);
    const auto field = make(engine, QStringLiteral(
        "import QtQuick\nimport Telvoy.Ui\nPasswordField { width: 300; maxLength: 120;"
        " validator: function(t) { return t.length < 3 ? 'Too short' : null } }"));
    ASSERT_TRUE(field);
    QObject* input = field->property("input").value<QObject*>();
    input->setProperty("text", QStringLiteral("ab"));
    QMetaObject::invokeMethod(field.get(), "validate");
    EXPECT_EQ(field->property("shownError").toString(), QStringLiteral("Too short"));
    EXPECT_TRUE(field->property("obscured").toBool());
    // The field starts obscured, so writing true alone would change nothing. Going through false
    // proves that the echo mode follows a later change too.
    field->setProperty("obscured", false);
    field->setProperty("obscured", true);
    EXPECT_EQ(input->property("echoMode").toInt(), 2); // TextInput.Password
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg" sourcelanguage="en">
<context>
    <name>DesktopNotificationsManager</name>
    <message>
        <source>Accept</source>
        <translation>Приеми</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Откажи</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Неуспешно удостоверяване</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Извършва се вход</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Потребителско име</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Име на SIP акаунт / имейл</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Парола</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Забравена парола?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Вход</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Вход с</translation>
    </message>
</context>
<context>
    <name>AccountSelectView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Неуспешно удостоверяване</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Изберете SIP акаунт:</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>Няма SIP акаунти</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>С вашия SIP акаунт е влязло друго устройство. Ако не сте били вие, свържете се с </translation>
    </message>
    <message>
        <source>support.</source>
        <translation>поддръжката.</translation>
    </message>
    <message>
        <source>Listen in to the call?</source>
        <translation>Да се слуша ли разговорът?</translation>
    </message>
</context>
<context>
    <name>CorePlaceholder</name>
    <message>
        <source>Signed in</source>
        <translation>Влязохте успешно</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Изход</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Входящо обаждане от</translation>
    </message>
</context>
</TS>

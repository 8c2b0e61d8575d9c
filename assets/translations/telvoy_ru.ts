<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>DesktopNotificationsManager</name>
    <message>
        <source>Accept</source>
        <translation>Принять</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Отклонить</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Ошибка аутентификации</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Выполняется вход</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Имя пользователя</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Имя SIP-аккаунта / Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Забыли пароль?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Войти через</translation>
    </message>
</context>
<context>
    <name>AccountSelectView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Ошибка аутентификации</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Выберите SIP-аккаунт:</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>Нет SIP-аккаунтов</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>В ваш SIP-аккаунт выполнен вход с другого устройства. Если это были не вы, обратитесь в </translation>
    </message>
    <message>
        <source>support.</source>
        <translation>службу поддержки.</translation>
    </message>
    <message>
        <source>Listen in to the call?</source>
        <translation>Прослушать звонок?</translation>
    </message>
</context>
<context>
    <name>CorePlaceholder</name>
    <message>
        <source>Signed in</source>
        <translation>Вход выполнен</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Выйти</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Входящий вызов от</translation>
    </message>
</context>
</TS>

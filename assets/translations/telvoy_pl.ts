<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>DesktopNotificationsManager</name>
    <message>
        <source>Accept</source>
        <translation>Odbierz</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Odrzuć</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Błąd uwierzytelniania</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Trwa logowanie</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Nazwa użytkownika</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Nazwa konta SIP / e-mail</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Hasło</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Nie pamiętasz hasła?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Zaloguj się</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Zaloguj się przez</translation>
    </message>
</context>
<context>
    <name>AccountSelectView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Błąd uwierzytelniania</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Wybierz konto SIP:</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>Brak kont SIP</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>Na Twoje konto SIP zalogowano się z innego urządzenia. Jeśli to nie Ty, skontaktuj się z </translation>
    </message>
    <message>
        <source>support.</source>
        <translation>pomocą techniczną.</translation>
    </message>
    <message>
        <source>Listen in to the call?</source>
        <translation>Włączyć odsłuch rozmowy?</translation>
    </message>
</context>
<context>
    <name>CorePlaceholder</name>
    <message>
        <source>Signed in</source>
        <translation>Zalogowano</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Wyloguj się</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Połączenie przychodzące od</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>DesktopNotificationsManager</name>
    <message>
        <source>Accept</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Decline</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Authentication failure</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Authentication in progress</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Username</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>SIP account name / Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Forgot your password?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Login</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Sign in with</translation>
    </message>
</context>
<context>
    <name>AccountSelectView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Authentication failure</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Select SIP account:</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>No sip accounts</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>Your SIP account is logged in from another device. If it wasn’t you, contact </translation>
    </message>
    <message>
        <source>support.</source>
        <translation>support.</translation>
    </message>
    <message>
        <source>Listen in to the call?</source>
        <translation>Listen in to the call?</translation>
    </message>
</context>
<context>
    <name>CorePlaceholder</name>
    <message>
        <source>Signed in</source>
        <translation>Signed in</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Log out</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Incoming call from</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AccompanyingMessageDialog</name>
    <message>
        <source>Accompanying message</source>
        <translation>Accompanying message</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Add a note for {toManagerFio}, who takes the dialog over:</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Enter the text</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>AttachmentsType</name>
    <message>
        <source>Gallery</source>
        <translation>Gallery</translation>
    </message>
    <message>
        <source>file</source>
        <translation>file</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Templates</translation>
    </message>
</context>
<context>
    <name>AutoAnswerSettingsView</name>
    <message>
        <source>Auto answer</source>
        <translation>Auto answer</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Enable</translation>
    </message>
    <message>
        <source>Auto answer delay in seconds</source>
        <translation>Auto answer delay in seconds</translation>
    </message>
    <message>
        <source>timeout_between_calls_in_seconds</source>
        <translation>Timeout between calls in seconds</translation>
    </message>
</context>
<context>
    <name>CallHistoryList</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
</context>
<context>
    <name>CallHistoryView</name>
    <message>
        <source>All calls</source>
        <translation>All calls</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Missed calls</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>This call list is empty. Make or receive first call.</translation>
    </message>
    <message>
        <source>All missed</source>
        <translation>All missed</translation>
    </message>
    <message>
        <source>My calls only</source>
        <translation>My calls only</translation>
    </message>
    <message>
        <source>You do not have any missed call that would be ignored. Your employees are working great :)</source>
        <translation>You do not have any missed call that would be ignored. Your employees are working great :)</translation>
    </message>
    <message>
        <source>There are no calls analyzed by AI Voice Agent yet</source>
        <translation>There are no calls analyzed by AI Voice Agent yet</translation>
    </message>
</context>
<context>
    <name>CallsGroupingHelper</name>
    <message>
        <source>Yesterday</source>
        <translation>Yesterday</translation>
    </message>
</context>
<context>
    <name>ChatListService</name>
    <message>
        <source>Unsupported file format</source>
        <translation>Unsupported file format</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>File is too big</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Error opening file</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>File already loaded or timed out</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Downloading</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Dialog was automatically closed due to no response from the client</source>
        <translation>Dialog was automatically closed due to no response from the client</translation>
    </message>
</context>
<context>
    <name>ChatMediaTile</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Processing</translation>
    </message>
</context>
<context>
    <name>ChatView</name>
    <message>
        <source>Write message</source>
        <translation>Write message</translation>
    </message>
    <message>
        <source>Open link?</source>
        <translation>Open link?</translation>
    </message>
</context>
<context>
    <name>ClientContactType</name>
    <message>
        <source>Enter phone number</source>
        <translation>Enter phone number</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Enter email address</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Enter messenger data</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Enter name</translation>
    </message>
    <message>
        <source>You can add up to 5 numbers to the contact</source>
        <translation>You can add up to 5 numbers to the contact</translation>
    </message>
    <message>
        <source>You can add up to 5 emails to the contact</source>
        <translation>You can add up to 5 emails to the contact</translation>
    </message>
    <message>
        <source>You can add up to 5 messenger links to the contact</source>
        <translation>You can add up to 5 messenger links to the contact</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Add new number</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Add new email</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Add new messenger</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Number copied to clipboard</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>Email copied to clipboard</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Link copied to clipboard</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Contact copied to clipboard</translation>
    </message>
</context>
<context>
    <name>ClientRow</name>
    <message>
        <source>Info</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Edit 
contact</source>
        <translation>Edit 
contact</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Vistrel
info</source>
        <translation>Vistrel
info</translation>
    </message>
    <message>
        <source>Vistrel is
empty</source>
        <translation>Vistrel is
empty</translation>
    </message>
</context>
<context>
    <name>ClientsTab</name>
    <message>
        <source>The list of clients is empty. Add the client to your Kelvora project or contact the administrator.</source>
        <translation>The list of clients is empty. Add the client to your Kelvora project or contact the administrator.</translation>
    </message>
</context>
<context>
    <name>ContactBookSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Transfer call</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>New call</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Select contact</translation>
    </message>
</context>
<context>
    <name>ContactBookView</name>
    <message>
        <source>Clients</source>
        <translation>Clients</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Employees</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Departments</translation>
    </message>
</context>
<context>
    <name>ContactPageClientActionView</name>
    <message>
        <source>Enter name</source>
        <translation>Enter name</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Save contact</translation>
    </message>
    <message>
        <source>Can&apos;t be blank</source>
        <translation>Can&apos;t be blank</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Value is too short</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Invalid format</translation>
    </message>
</context>
<context>
    <name>ContactPageClientView</name>
    <message>
        <source>Contact has no number</source>
        <translation>Contact has no number</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>You have reached maximum active calls</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Edit contact</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Remove contact</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Send SMS</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>No vistrel info</translation>
    </message>
    <message>
        <source>work</source>
        <translation>work</translation>
    </message>
</context>
<context>
    <name>ContactPageField</name>
    <message>
        <source>Full name</source>
        <translation>Full name</translation>
    </message>
    <message>
        <source>work</source>
        <translation>work</translation>
    </message>
</context>
<context>
    <name>ContactPageView</name>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>You have reached maximum active calls</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Number copied to clipboard</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>Email copied to clipboard</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
    </message>
</context>
<context>
    <name>CoreBloc</name>
    <message>
        <source>Auto answer for calls enabled</source>
        <translation>Auto answer for calls enabled</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Dear Manager</translation>
    </message>
    <message>
        <source>Due to prolonged connection loss, you have been switched to Do Not Disturb</source>
        <translation>Due to prolonged connection loss, you have been switched to Do Not Disturb</translation>
    </message>
    <message>
        <source>Status changed</source>
        <translation>Status changed</translation>
    </message>
    <message>
        <source>Status synced with Intercom</source>
        <translation>Status synced with Intercom</translation>
    </message>
    <message>
        <source>Your status could not be sent. Retrying…</source>
        <translation>Your status could not be sent. Retrying…</translation>
    </message>
    <message>
        <source>Your status was changed automatically</source>
        <translation>Your status was changed automatically</translation>
    </message>
    <message>
        <source>Your status was changed by administrator</source>
        <translation>Your status was changed by administrator</translation>
    </message>
    <message>
        <source>AI Voice Agent finished the conversation with the client</source>
        <translation>AI Voice Agent finished the conversation with the client</translation>
    </message>
    <message>
        <source>New dialog in queue</source>
        <translation>New dialog in queue</translation>
    </message>
    <message>
        <source>New message from </source>
        <translation>New message from </translation>
    </message>
    <message>
        <source>The client has shared their contact details</source>
        <translation>The client has shared their contact details</translation>
    </message>
    <message>
        <source>{managerName} transferred a dialog to you</source>
        <translation>{managerName} transferred a dialog to you</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Newer version is available</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>There is a newer version available for downloading</translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Your audio output device changed to</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Your microphone changed to</translation>
    </message>
    <message>
        <source>Call answered</source>
        <translation>Call answered</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Call ended</translation>
    </message>
</context>
<context>
    <name>CoreCloseAppDialogView</name>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>CrmEntityChip</name>
    <message>
        <source>Lead</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Deal</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
    </message>
</context>
<context>
    <name>CRMEntityType</name>
    <message>
        <source>Lead</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Deal</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
</context>
<context>
    <name>DeleteKey</name>
    <message>
        <source>Delete symbol</source>
        <translation>Delete symbol</translation>
    </message>
</context>
<context>
    <name>DepartmentsTab</name>
    <message>
        <source>This list of departments is empty. Add the department to your Kelvora project or contact the administrator.</source>
        <translation>This list of departments is empty. Add the department to your Kelvora project or contact the administrator.</translation>
    </message>
</context>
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
    <name>DialerView</name>
    <message>
        <source>Please fill phone number</source>
        <translation>Please fill phone number</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>You have reached maximum active calls</translation>
    </message>
    <message>
        <source>Enter recipient&apos;s number</source>
        <translation>Enter recipient&apos;s number</translation>
    </message>
    <message>
        <source>Enter full recipient&apos;s number</source>
        <translation>Enter full recipient&apos;s number</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Dialer</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Type phone number</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Send SMS</translation>
    </message>
</context>
<context>
    <name>DirectionField</name>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>EmojiView</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>No Recents</translation>
    </message>
</context>
<context>
    <name>EmployeeContactType</name>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>EXTERNAL SIP</source>
        <translation>EXTERNAL SIP</translation>
    </message>
    <message>
        <source>PHONE</source>
        <translation>PHONE</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>UNKNOWN</translation>
    </message>
</context>
<context>
    <name>EmployeeRow</name>
    <message>
        <source>It's you</source>
        <translation>It's you</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Ext. number</translation>
    </message>
</context>
<context>
    <name>EmployeesTab</name>
    <message>
        <source>This list of employees is empty. Add the employee to your Kelvora project or contact the administrator.</source>
        <translation>This list of employees is empty. Add the employee to your Kelvora project or contact the administrator.</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>No department</translation>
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
    <name>MessengerDialog</name>
    <message>
        <source>This is not text message</source>
        <translation>This is not a text message</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Failed to send message</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatEvent</name>
    <message>
        <source>System</source>
        <translation>System</translation>
    </message>
    <message>
        <source>{name} took the dialog from the queue</source>
        <translation>{name} took the dialog from the queue</translation>
    </message>
    <message>
        <source>{name} closed the dialog</source>
        <translation>{name} closed the dialog</translation>
    </message>
    <message>
        <source>The dialog was closed automatically</source>
        <translation>The dialog was closed automatically</translation>
    </message>
    <message>
        <source>{name} reopened the dialog</source>
        <translation>{name} reopened the dialog</translation>
    </message>
    <message>
        <source>{name} transferred the dialog to {targetName}</source>
        <translation>{name} transferred the dialog to {targetName}</translation>
    </message>
</context>
<context>
    <name>MessengerIntegrations</name>
    <message>
        <source>MB</source>
        <translation>MB</translation>
    </message>
    <message>
        <source>Select up to {limit} files: images up to {imageSize}, other files up to {fileSize}</source>
        <translation>Select up to {limit} files: images up to {imageSize}, other files up to {fileSize}</translation>
    </message>
    <message>
        <source>Select up to {limit} files: images up to {imageSize}, videos up to {videoSize}, other files up to {fileSize}</source>
        <translation>Select up to {limit} files: images up to {imageSize}, videos up to {videoSize}, other files up to {fileSize}</translation>
    </message>
</context>
<context>
    <name>PowerDialerSettingsView</name>
    <message>
        <source>Power Dialer settings</source>
        <translation>Power Dialer settings</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Timeout between calls in seconds</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Dialing duration in seconds</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Reject incoming calls while active Power Dialer</translation>
    </message>
</context>
<context>
    <name>PowerDialerView</name>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Power Dialer - waiting...</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Power Dialer - paused</translation>
    </message>
    <message>
        <source>Power Dialer</source>
        <translation>Power Dialer</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Next call in: </translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Start power dialer</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Next call</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Pause power dialer</translation>
    </message>
</context>
<context>
    <name>RemoveContactDialog</name>
    <message>
        <source>Delete contact?</source>
        <translation>Delete contact?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>VoIP settings</source>
        <translation>VoIP settings</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Auto answer</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Managed by administrator</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Power Dialer settings</translation>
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
    <message>
        <source>Line registered</source>
        <translation>Line registered</translation>
    </message>
    <message>
        <source>Line not registered</source>
        <translation>Line not registered</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Contacts</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Downloading update…</translation>
    </message>
    <message>
        <source>Update failed!</source>
        <translation>Update failed!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Install and restart</source>
        <translation>Install and restart</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Enter phone number</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Add to existing</translation>
    </message>
    <message>
        <source>History</source>
        <translation>History</translation>
    </message>
</context>
<context>
    <name>SimplePage</name>
    <message>
        <source>Transfer to</source>
        <translation>Transfer to</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>New call</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Contact Info</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Create new contact</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Edit contact</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Send SMS</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
    </message>
</context>
<context>
    <name>SmsInputLabel</name>
    <message>
        <source>6 SMS max.</source>
        <translation>6 SMS max.</translation>
    </message>
</context>
<context>
    <name>StatusData</name>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>Speaking</source>
        <translation>Speaking</translation>
    </message>
    <message>
        <source>Probably online</source>
        <translation>Probably online</translation>
    </message>
</context>
<context>
    <name>VistrelInfoCRMView</name>
    <message>
        <source>Lead</source>
        <translation>Lead</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Deal</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Contact</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Incoming call from</translation>
    </message>
</context>
<context>
    <name>VoIPSettingsView</name>
    <message>
        <source>VoIP settings</source>
        <translation>VoIP settings</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>STUN server is too short</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>STUN server is too long</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>STUN server is wrong format</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Call control</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Reject incoming calls while active conversation</translation>
    </message>
    <message>
        <source>Accept callbacks in DND status</source>
        <translation>Accept callbacks in DND status</translation>
    </message>
    <message>
        <source>Allows receiving calls via API Callback in &quot;Do Not Disturb&quot; status. Regular incoming calls will be rejected.</source>
        <translation>Allows receiving calls via API Callback in &quot;Do Not Disturb&quot; status. Regular incoming calls will be rejected.</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Connection settings</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>STUN server</translation>
    </message>
    <message>
        <source>Provide custom STUN server like %1</source>
        <translation>Provide custom STUN server like %1</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are %1 and %2. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>The default STUN-server addresses are %1 and %2. To use your custom STUN-server with max priority, enter its address in the field.</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Apply changes now</translation>
    </message>
    <message>
        <source>TURN settings</source>
        <translation>TURN settings</translation>
    </message>
    <message>
        <source>Use TURN</source>
        <translation>Use TURN</translation>
    </message>
    <message>
        <source>Detect automatically</source>
        <translation>Detect automatically</translation>
    </message>
    <message>
        <source>The app tests available servers and picks the best connection for you. Works well for most users</source>
        <translation>The app tests available servers and picks the best connection for you. Works well for most users</translation>
    </message>
    <message>
        <source>Select country manually</source>
        <translation>Select country manually</translation>
    </message>
    <message>
        <source>Server selection</source>
        <translation>Server selection</translation>
    </message>
    <message>
        <source>TURN mode</source>
        <translation>TURN mode</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Relay</translation>
    </message>
    <message>
        <source>TURN server helps establish connections when direct peer-to-peer connection is not possible. &quot;All&quot; mode uses TURN as fallback, &quot;Relay&quot; mode forces all traffic through TURN server.</source>
        <translation>TURN server helps establish connections when direct peer-to-peer connection is not possible. &quot;All&quot; mode uses TURN as fallback, &quot;Relay&quot; mode forces all traffic through TURN server.</translation>
    </message>
    <message>
        <source>Audio processing</source>
        <translation>Audio processing</translation>
    </message>
    <message>
        <source>Auto Gain Control</source>
        <translation>Auto Gain Control</translation>
    </message>
    <message>
        <source>Noise suppression</source>
        <translation>Noise suppression</translation>
    </message>
    <message>
        <source>Echo cancellation</source>
        <translation>Echo cancellation</translation>
    </message>
    <message>
        <source>Changes apply to the next call. Disable Auto Gain Control if microphone volume is too loud or clipping.</source>
        <translation>Changes apply to the next call. Disable Auto Gain Control if microphone volume is too loud or clipping.</translation>
    </message>
</context>
<context>
    <name>WhatsAppDeliveryErrorType</name>
    <message>
        <source>The message was not delivered: WhatsApp lets you write only within 24 hours of the client&apos;s last message</source>
        <translation>The message was not delivered: WhatsApp lets you write only within 24 hours of the client&apos;s last message</translation>
    </message>
    <message>
        <source>The message was not delivered: the WhatsApp account is blocked</source>
        <translation>The message was not delivered: the WhatsApp account is blocked</translation>
    </message>
    <message>
        <source>The message was not delivered</source>
        <translation>The message was not delivered</translation>
    </message>
</context>
</TS>

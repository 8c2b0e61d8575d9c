<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Licenses</source>
        <translation>Licenses</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Terms of Use</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Leave feedback</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Version copied to clipboard</translation>
    </message>
</context>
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
    <name>ActionsMenu</name>
    <message>
        <source>Call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Edit contact</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Create contact</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Add to existing</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Send client data to CRM</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Transfer dialog</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentAnalysisSection</name>
    <message>
        <source>Refresh data</source>
        <translation>Refresh data</translation>
    </message>
    <message>
        <source>Call summary</source>
        <translation>Call summary</translation>
    </message>
    <message>
        <source>Next steps</source>
        <translation>Next steps</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallDetails</name>
    <message>
        <source>AI Voice Agent is talking with the client or analyzing the conversation. This may take a few minutes.</source>
        <translation>AI Voice Agent is talking with the client or analyzing the conversation. This may take a few minutes.</translation>
    </message>
    <message>
        <source>An error occurred, so analysis details are not available for this call.</source>
        <translation>An error occurred, so analysis details are not available for this call.</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallInfoView</name>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Call processed successfully</source>
        <translation>Call processed successfully</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessButton</name>
    <message>
        <source>Process call</source>
        <translation>Process call</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessDialog</name>
    <message>
        <source>Process call</source>
        <translation>Process call</translation>
    </message>
    <message>
        <source>Select the reason</source>
        <translation>Select the reason</translation>
    </message>
    <message>
        <source>Failed to contact</source>
        <translation>Failed to contact</translation>
    </message>
    <message>
        <source>Contacted the client using another channel</source>
        <translation>Contacted the client using another channel</translation>
    </message>
    <message>
        <source>The client called back from another number</source>
        <translation>The client called back from another number</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Enter the text</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ApiException</name>
    <message>
        <source>Unable to save the call data</source>
        <translation>Unable to save the call data</translation>
    </message>
    <message>
        <source>Call details not found</source>
        <translation>Call details not found</translation>
    </message>
    <message>
        <source>Unexpected call details response</source>
        <translation>Unexpected call details response</translation>
    </message>
    <message>
        <source>Unexpected check response</source>
        <translation>Unexpected check response</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Unable to process the data</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Connection request timeout</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Send timeout in connection with API server</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Connection receive timeout</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Invalid SSL certificate</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Request Cancelled</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Service unavailable</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Unauthorized request error occurred</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Not found request error occurred</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Error due to a conflict</translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Too many requests</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Internal Server Error</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Unexpected error occurred</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Format error occurred</translation>
    </message>
    <message>
        <source>Unexpected voicebot calls response</source>
        <translation>Unexpected voicebot calls response</translation>
    </message>
    <message>
        <source>User data not found. Please log in again.</source>
        <translation>User data not found. Please log in again.</translation>
    </message>
</context>
<context>
    <name>ApplicationSettingsView</name>
    <message>
        <source>Application settings</source>
        <translation>Application settings</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Ukrainian</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Bulgarian</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Russian</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polish</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Application window settings</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>Expand call screen on incoming call</source>
        <translation>Expand call screen on incoming call</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Appearance</translation>
    </message>
    <message>
        <source>Use system settings</source>
        <translation>Use system settings</translation>
    </message>
    <message>
        <source>Light theme</source>
        <translation>Light theme</translation>
    </message>
    <message>
        <source>Dark theme</source>
        <translation>Dark theme</translation>
    </message>
</context>
<context>
    <name>AttachSourceSheet</name>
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
    <name>AutoAnswerItem</name>
    <message>
        <source>Auto answer</source>
        <translation>Auto answer</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Managed by administrator</translation>
    </message>
    <message>
        <source>On</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Off</translation>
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
    <name>BatteryOptimizationDialog</name>
    <message>
        <source>Turn on manually in phone settings</source>
        <translation>Turn on manually in phone settings</translation>
    </message>
    <message>
        <source>Your phone doesn&apos;t let apps turn this on automatically. To keep receiving calls in the background:</source>
        <translation>Your phone doesn&apos;t let apps turn this on automatically. To keep receiving calls in the background:</translation>
    </message>
    <message>
        <source>Open your phone&apos;s Settings app</source>
        <translation>Open your phone&apos;s Settings app</translation>
    </message>
    <message>
        <source>Find Battery (or a similarly named section)</source>
        <translation>Find Battery (or a similarly named section)</translation>
    </message>
    <message>
        <source>Add Telvoy to the list of apps without battery restrictions</source>
        <translation>Add Telvoy to the list of apps without battery restrictions</translation>
    </message>
    <message>
        <source>Go to Settings</source>
        <translation>Go to Settings</translation>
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
    <name>CallActionsMenu</name>
    <message>
        <source>Send SMS</source>
        <translation>Send SMS</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Transfer call</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Pick up call</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Hangup call</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>CallBarTransferButton</name>
    <message>
        <source>Transfer</source>
        <translation>Transfer</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Transfer to </translation>
    </message>
</context>
<context>
    <name>CallCardCategoriesTab</name>
    <message>
        <source>Save categories</source>
        <translation>Save categories</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Add a comment to the call...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Add comment</translation>
    </message>
</context>
<context>
    <name>CallCardDetailsTab</name>
    <message>
        <source>Call type</source>
        <translation>Call type</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Employee</source>
        <translation>Employee</translation>
    </message>
    <message>
        <source>without answer</source>
        <translation>without answer</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Connected to</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Conversation</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
</context>
<context>
    <name>CallCardView</name>
    <message>
        <source>Incoming</source>
        <translation>Incoming</translation>
    </message>
    <message>
        <source>Incoming intercepted</source>
        <translation>Incoming intercepted</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Outgoing</translation>
    </message>
    <message>
        <source>Outgoing intercepted</source>
        <translation>Outgoing intercepted</translation>
    </message>
    <message>
        <source>Callback</source>
        <translation>Callback</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Internal</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>You have reached maximum active calls</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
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
        <source>Open in CRM:</source>
        <translation>Open in CRM:</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Add to existing</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Categories and comment</source>
        <translation>Categories and comment</translation>
    </message>
</context>
<context>
    <name>CallCategoryBlock</name>
    <message>
        <source>Call categories and comment</source>
        <translation>Call categories and comment</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Save categories</source>
        <translation>Save categories</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Add a comment to the call...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Add comment</translation>
    </message>
</context>
<context>
    <name>CallCategorySelect</name>
    <message>
        <source>Select a call category</source>
        <translation>Select a call category</translation>
    </message>
    <message>
        <source>No options available</source>
        <translation>No options available</translation>
    </message>
</context>
<context>
    <name>CallControls</name>
    <message>
        <source>Edit 
contact</source>
        <translation>Edit 
contact</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Create 
contact</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>New 
call</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Dialer call</translation>
    </message>
    <message>
        <source>Category and 
comment</source>
        <translation>Category and 
comment</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Not implement</translation>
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
    <name>CallHistorySettingsView</name>
    <message>
        <source>Call history settings</source>
        <translation>Call history settings</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Days period</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Maximum number of calls per period</translation>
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
    <name>CallRow</name>
    <message>
        <source>Incoming call</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Calling</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>On hold</translation>
    </message>
</context>
<context>
    <name>CallStatus</name>
    <message>
        <source>ANSWERED</source>
        <translation>Answered</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>No answer</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Busy</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>CONGESTION</source>
        <translation>Network busy</translation>
    </message>
    <message>
        <source>PROPER</source>
        <translation>Handled</translation>
    </message>
    <message>
        <source>REPEATED</source>
        <translation>Repeated</translation>
    </message>
    <message>
        <source>SUCCESS</source>
        <translation>Analyzed</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>Analysis failed</translation>
    </message>
    <message>
        <source>IN_PROGRESS</source>
        <translation>In progress</translation>
    </message>
</context>
<context>
    <name>CallView</name>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
</context>
<context>
    <name>CallerView</name>
    <message>
        <source>To</source>
        <translation>To</translation>
    </message>
    <message>
        <source>From</source>
        <translation>From</translation>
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
    <name>ClientInfoView</name>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Number copied to clipboard</translation>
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
    <name>ClientsOnSiteView</name>
    <message>
        <source>Everyone is resting.</source>
        <translation>Everyone is resting.</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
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
    <name>CloseDialogButton</name>
    <message>
        <source>Close dialog</source>
        <translation>Close dialog</translation>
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
    <name>ContactForms</name>
    <message>
        <source>The client could not be loaded</source>
        <translation>The client could not be loaded</translation>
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
    <message>
        <source>Transfer to </source>
        <translation>Transfer to </translation>
    </message>
    <message>
        <source>EXT. NUMBER</source>
        <translation>EXT. NUMBER</translation>
    </message>
    <message>
        <source>EMAIL</source>
        <translation>EMAIL</translation>
    </message>
</context>
<context>
    <name>CoreAppBar</name>
    <message>
        <source>Create new contact</source>
        <translation>Create new contact</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Select status</translation>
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
    <name>CoreCallBarView</name>
    <message>
        <source>Calling</source>
        <translation>Calling</translation>
    </message>
    <message>
        <source>Spy call</source>
        <translation>Spy call</translation>
    </message>
</context>
<context>
    <name>CoreCallingCallBarView</name>
    <message>
        <source>Incoming call</source>
        <translation>Incoming call</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Calling</translation>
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
    <name>CoreDrawer</name>
    <message>
        <source>Online</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>Do not disturb (1h)</source>
        <translation>Do not disturb (1h)</translation>
    </message>
    <message>
        <source>Do not disturb (1d)</source>
        <translation>Do not disturb (1d)</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Do not disturb</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Contact support</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Logout</translation>
    </message>
    <message>
        <source>Internal number</source>
        <translation>Internal number</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Project</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Select status</translation>
    </message>
    <message>
        <source>Your status affects operator availability in the project</source>
        <translation>Your status affects operator availability in the project</translation>
    </message>
</context>
<context>
    <name>CoreNotificationsView</name>
    <message>
        <source>The call could not be transferred, it stays with you</source>
        <translation>The call could not be transferred, it stays with you</translation>
    </message>
    <message>
        <source>The connection with PBX servers was lost, the call was ended</source>
        <translation>The connection with PBX servers was lost, the call was ended</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Unable to establish connection with PBX servers</translation>
    </message>
    <message>
        <source>New app version available</source>
        <translation>New app version available</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>The speakers or microphone are not detected or are not working</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>Your custom status no longer exists, you are switched to &quot;Do Not Disturb&quot;</source>
        <translation>Your custom status no longer exists, you are switched to &quot;Do Not Disturb&quot;</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Disable</translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>An error occurred while changing one of the audio devices</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Settings saved successfully</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Oops! Something went wrong while saving the settings</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>You are in Do Not Disturb mode</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Failed to connect to the dialog, please try again</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Finish the call before starting to listen to a new one</translation>
    </message>
</context>
<context>
    <name>CorePage</name>
    <message>
        <source>Messengers</source>
        <translation>Messengers</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>Call History</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Dialer</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Clients on site</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Contact book</translation>
    </message>
</context>
<context>
    <name>CoreWaitingCallListCallBarView</name>
    <message>
        <source>calls waiting</source>
        <translation>calls waiting</translation>
    </message>
</context>
<context>
    <name>CreateContactSheet</name>
    <message>
        <source>Select contact</source>
        <translation>Select contact</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Select action</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Create new contact</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Add to existing</translation>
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
    <name>CustomStatusesSheet</name>
    <message>
        <source>Select reason for absence</source>
        <translation>Select reason for absence</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>No custom statuses available</source>
        <translation>No custom statuses available</translation>
    </message>
</context>
<context>
    <name>DateTimeHelper</name>
    <message>
        <source>Today</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Yesterday</translation>
    </message>
</context>
<context>
    <name>DebugView</name>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Provide custom registration server</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>User registration server</translation>
    </message>
    <message>
        <source>The SIP credentials of this account are sent to this server.</source>
        <translation>The SIP credentials of this account are sent to this server.</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Registration server is too short</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Registration server is too long</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Registration server is wrong format</translation>
    </message>
</context>
<context>
    <name>DeepLinkTextInputDialog</name>
    <message>
        <source>Enter message text</source>
        <translation>Enter message text</translation>
    </message>
    <message>
        <source>Enter the text that will be sent when opening the dialog</source>
        <translation>Enter the text that will be sent when opening the dialog</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Enter the text</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
    <name>DepartmentsItem</name>
    <message>
        <source>Departments</source>
        <translation>Departments</translation>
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
    <name>DialogInfoPanel</name>
    <message>
        <source>Request from site</source>
        <translation>Request from site</translation>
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
        <source>It&apos;s you</source>
        <translation>It&apos;s you</translation>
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
    <name>EndConversationAlert</name>
    <message>
        <source>You have an unsent message. If you close the chat now, it will be deleted</source>
        <translation>You have an unsent message. If you close the chat now, it will be deleted</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Are you sure you want to end the conversation?</translation>
    </message>
    <message>
        <source>Close and delete</source>
        <translation>Close and delete</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Return to chat</source>
        <translation>Return to chat</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>ErrorMapper</name>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Invalid sender or recipient number. Please try again or contact </translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Your user has been removed from the current project. Please contact </translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>An error has occurred, please try again or contact </translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>The limit for sending SMS messages from this number has been reached. Please contact </translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Maximum SMS message length reached.</translation>
    </message>
</context>
<context>
    <name>ErrorPage</name>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>An error occurred while retrieving data. Please reload your data using the button below.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
</context>
<context>
    <name>HotkeyCaptureButton</name>
    <message>
        <source>Click to edit</source>
        <translation>Click to edit</translation>
    </message>
</context>
<context>
    <name>HotkeysSettingsView</name>
    <message>
        <source>Hotkeys</source>
        <translation>Hotkeys</translation>
    </message>
    <message>
        <source>Use A-Z or 0-9</source>
        <translation>Use A-Z or 0-9</translation>
    </message>
    <message>
        <source>This combination already exists</source>
        <translation>This combination already exists</translation>
    </message>
    <message>
        <source>is the base combination for all actions. You can only change the last key</source>
        <translation>is the base combination for all actions. You can only change the last key</translation>
    </message>
    <message>
        <source>Answer call</source>
        <translation>Answer call</translation>
    </message>
    <message>
        <source>Hang up / Reject call</source>
        <translation>Hang up / Reject call</translation>
    </message>
    <message>
        <source>Restore all defaults</source>
        <translation>Restore all defaults</translation>
    </message>
</context>
<context>
    <name>HyperlinkButton</name>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
    </message>
</context>
<context>
    <name>IntercomWebViewScreen</name>
    <message>
        <source>Contact support</source>
        <translation>Contact support</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Failed to load chat</source>
        <translation>Failed to load chat</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
    <message>
        <source>This feature is not supported</source>
        <translation>This feature is not supported</translation>
    </message>
</context>
<context>
    <name>LoginBloc</name>
    <message>
        <source>Please provide correct account</source>
        <translation>Please provide correct account</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Username is empty</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Username too short</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Username too long</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Username contains invalid characters</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Password is empty</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Password too short</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Password too long</translation>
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
    <name>MediaPopup</name>
    <message>
        <source>Selected</source>
        <translation>Selected</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>MediaSettingsView</name>
    <message>
        <source>Media settings</source>
        <translation>Media settings</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>No cached files</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Cache size</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Clear cache</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Temporary data will be deleted. This will not affect your personal files or settings</translation>
    </message>
</context>
<context>
    <name>MediaViewer</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>The picture cannot be shown</source>
        <translation>The picture cannot be shown</translation>
    </message>
    <message>
        <source>The file cannot be played</source>
        <translation>The file cannot be played</translation>
    </message>
</context>
<context>
    <name>MenuTile</name>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Number copied to clipboard</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Create new
contact</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Add to
existing</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edit</translation>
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
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
    </message>
</context>
<context>
    <name>MessageBar</name>
    <message>
        <source>Dismiss</source>
        <translation>Dismiss</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
    </message>
</context>
<context>
    <name>MessengerBloc</name>
    <message>
        <source>Dialogue transferred successfully</source>
        <translation>Dialogue transferred successfully</translation>
    </message>
    <message>
        <source>Error while transferring dialogue</source>
        <translation>Error while transferring dialogue</translation>
    </message>
    <message>
        <source>Dialog was not transferred, it has been automatically returned to the queue</source>
        <translation>Dialog was not transferred, it has been automatically returned to the queue</translation>
    </message>
    <message>
        <source>Failed to close the dialog</source>
        <translation>Failed to close the dialog</translation>
    </message>
    <message>
        <source>This dialog was automatically closed due to no response from the client</source>
        <translation>This dialog was automatically closed due to no response from the client</translation>
    </message>
    <message>
        <source>The dialog has been returned to the queue because the client has been waiting for a reply for a long time</source>
        <translation>The dialog has been returned to the queue because the client has been waiting for a reply for a long time</translation>
    </message>
    <message>
        <source>Failed to initiate dialog. The client already has an open dialog with a manager from your project</source>
        <translation>Failed to initiate dialog. The client already has an open dialog with a manager from your project</translation>
    </message>
    <message>
        <source>Message not delivered, the client may have deleted the dialog</source>
        <translation>Message not delivered, the client may have deleted the dialog</translation>
    </message>
    <message>
        <source>Bot was blocked</source>
        <translation>Bot was blocked</translation>
    </message>
    <message>
        <source>The dialog has been closed and is no longer available</source>
        <translation>The dialog has been closed and is no longer available</translation>
    </message>
    <message>
        <source>Please try again. If the error persists, contact our support service</source>
        <translation>Please try again. If the error persists, contact our support service</translation>
    </message>
</context>
<context>
    <name>MessengerChannelDropdown</name>
    <message>
        <source>All channels</source>
        <translation>All channels</translation>
    </message>
    <message>
        <source>Kelvora Chat</source>
        <translation>Kelvora Chat</translation>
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
        <source>Failed to open file {name}</source>
        <translation>Failed to open file {name}</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Failed to load CRM data</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Failed to send message</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>The contact request has been successfully sent</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Unsupported file format</translation>
    </message>
    <message>
        <source>File {name} could not be read</source>
        <translation>File {name} could not be read</translation>
    </message>
    <message>
        <source>File {name} is too large: the limit is {size}</source>
        <translation>File {name} is too large: the limit is {size}</translation>
    </message>
    <message>
        <source>Files count limit exceeded: at most {limit}</source>
        <translation>Files count limit exceeded: at most {limit}</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Data successfully sent</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Failed to load templates</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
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
    <name>MessengerDialogList</name>
    <message>
        <source>Refresh list</source>
        <translation>Refresh list</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>New requests</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Take a dialog</translation>
    </message>
    <message>
        <source>My chats</source>
        <translation>My chats</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Updated at</source>
        <translation>Updated at</translation>
    </message>
    <message>
        <source>To access all dialogs, contact your administrator</source>
        <translation>To access all dialogs, contact your administrator</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>No dialogs here yet</translation>
    </message>
</context>
<context>
    <name>MessengerDialogListModel</name>
    <message>
        <source>Image</source>
        <translation>Image</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>MessengerDialogView</name>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Number copied to clipboard</translation>
    </message>
    <message>
        <source>Request from site</source>
        <translation>Request from site</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Request contact details</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Request phone number</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Send client data to CRM</translation>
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
    <name>MessengerTile</name>
    <message>
        <source>Draft</source>
        <translation>Draft</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>You:</translation>
    </message>
</context>
<context>
    <name>MessengerView</name>
    <message>
        <source>To get started with Kelvora Omnichannel Messenger — activate at least one integration with the messenger in the Integrations section of Kelvora: </source>
        <translation>To get started with Kelvora Omnichannel Messenger — activate at least one integration with the messenger in the Integrations section of Kelvora: </translation>
    </message>
    <message>
        <source>The link is intended for another project. Please log in to the correct account.</source>
        <translation>The link is intended for another project. Please log in to the correct account.</translation>
    </message>
</context>
<context>
    <name>NetworkIssuesCallToast</name>
    <message>
        <source>Network issues detected</source>
        <translation>Network issues detected</translation>
    </message>
</context>
<context>
    <name>NetworkQualityInlineIndicator</name>
    <message>
        <source>Audio quality issues</source>
        <translation>Audio quality issues</translation>
    </message>
    <message>
        <source>Some voice packets are lost or arriving unevenly. Audio may break up or distort during the call.</source>
        <translation>Some voice packets are lost or arriving unevenly. Audio may break up or distort during the call.</translation>
    </message>
</context>
<context>
    <name>NetworkQualityTestScreen</name>
    <message>
        <source>Connection quality</source>
        <translation>Connection quality</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>Cellular</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Satellite</translation>
    </message>
    <message>
        <source>No interface</source>
        <translation>No interface</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Good</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Slow</translation>
    </message>
    <message>
        <source>Unstable</source>
        <translation>Unstable</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>No connection</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Connection type</translation>
    </message>
    <message>
        <source>Response time</source>
        <translation>Response time</translation>
    </message>
    <message>
        <source>No internet access</source>
        <translation>No internet access</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Connection stability</source>
        <translation>Connection stability</translation>
    </message>
    <message>
        <source>Connection drops detected in the last 10 requests</source>
        <translation>Connection drops detected in the last 10 requests</translation>
    </message>
    <message>
        <source>No drops detected</source>
        <translation>No drops detected</translation>
    </message>
    <message>
        <source>Slow connection detected. Call quality may be affected. Possible causes: weak Wi-Fi signal, VPN issues, or network congestion. Close apps consuming bandwidth or connect via cable. If the issue persists, restart your router or contact your system administrator.</source>
        <translation>Slow connection detected. Call quality may be affected. Possible causes: weak Wi-Fi signal, VPN issues, or network congestion. Close apps consuming bandwidth or connect via cable. If the issue persists, restart your router or contact your system administrator.</translation>
    </message>
    <message>
        <source>Unstable connection detected. Calls may be interrupted. Possible causes: intermittent Wi-Fi signal, frequent network switching, router issues, or ISP outage. Connect via cable or restart your router. If the issue persists, contact your system administrator.</source>
        <translation>Unstable connection detected. Calls may be interrupted. Possible causes: intermittent Wi-Fi signal, frequent network switching, router issues, or ISP outage. Connect via cable or restart your router. If the issue persists, contact your system administrator.</translation>
    </message>
</context>
<context>
    <name>NewCallSheet</name>
    <message>
        <source>New call</source>
        <translation>New call</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>We are trying to connect, please check your connection</translation>
    </message>
</context>
<context>
    <name>NotificationsAndSoundsSettingsView</name>
    <message>
        <source>Notifications and sounds</source>
        <translation>Notifications and sounds</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Audio input device</translation>
    </message>
    <message>
        <source>Stop microphone test</source>
        <translation>Stop microphone test</translation>
    </message>
    <message>
        <source>Test microphone</source>
        <translation>Test microphone</translation>
    </message>
    <message>
        <source>Could not access the microphone</source>
        <translation>Could not access the microphone</translation>
    </message>
    <message>
        <source>Speak into your microphone — the bar should move.</source>
        <translation>Speak into your microphone — the bar should move.</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Audio output device</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Volume settings</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Ringtone volume</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Ringtone file</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Choose file</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>the default ringtone will be used</translation>
    </message>
    <message>
        <source>Audios</source>
        <translation>Audios</translation>
    </message>
    <message>
        <source>Call sound notifications</source>
        <translation>Call sound notifications</translation>
    </message>
    <message>
        <source>Play a sound when the client answers or ends the call</source>
        <translation>Play a sound when the client answers or ends the call</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Notifications settings</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Messengers</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Enable push notification</translation>
    </message>
</context>
<context>
    <name>PermissionsControl</name>
    <message>
        <source>Allow recording audio</source>
        <translation>Allow recording audio</translation>
    </message>
    <message>
        <source>Access to the microphone during calls</source>
        <translation>Access to the microphone during calls</translation>
    </message>
    <message>
        <source>Notification sending</source>
        <translation>Notification sending</translation>
    </message>
    <message>
        <source>Receive notifications in the app</source>
        <translation>Receive notifications in the app</translation>
    </message>
    <message>
        <source>Access to contacts</source>
        <translation>Access to contacts</translation>
    </message>
    <message>
        <source>Access to phone contacts book</source>
        <translation>Access to phone contacts book</translation>
    </message>
    <message>
        <source>Allow permissions</source>
        <translation>Allow permissions</translation>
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
    <name>PrivacyPolicy</name>
    <message>
        <source>By continuing, you accept the</source>
        <translation>By continuing, you accept the</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Terms of Offer</translation>
    </message>
    <message>
        <source>and</source>
        <translation>and</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>You can request data deletion via email at</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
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
    <name>ReopenDialogButton</name>
    <message>
        <source>Write</source>
        <translation>Write</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Failed to send message</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>No available numbers for sending SMS. Contact your administrator</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>You have reached maximum active calls</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatView</name>
    <message>
        <source>support</source>
        <translation>support</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>No available numbers for sending SMS. Contact your administrator</translation>
    </message>
    <message>
        <source>Sent to</source>
        <translation>Sent to</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Number copied to clipboard</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Kelvora account or contact the project administrator.</source>
        <translation>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Kelvora account or contact the project administrator.</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>SettingsDebugView</name>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Log File Management</source>
        <translation>Log File Management</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Confirm Erase</source>
        <translation>Confirm Erase</translation>
    </message>
    <message>
        <source>Are you sure you want to erase the log file? This action cannot be undone.</source>
        <translation>Are you sure you want to erase the log file? This action cannot be undone.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>No log file found</source>
        <translation>No log file found</translation>
    </message>
    <message>
        <source>Opened folder containing log file</source>
        <translation>Opened folder containing log file</translation>
    </message>
    <message>
        <source>Failed to open log file location</source>
        <translation>Failed to open log file location</translation>
    </message>
    <message>
        <source>Log file erased successfully</source>
        <translation>Log file erased successfully</translation>
    </message>
    <message>
        <source>Failed to erase log file</source>
        <translation>Failed to erase log file</translation>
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
        <source>Permission center</source>
        <translation>Permission center</translation>
    </message>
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
    <message>
        <source>Application settings</source>
        <translation>Application settings</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Media settings</translation>
    </message>
    <message>
        <source>Vistrel settings</source>
        <translation>Vistrel settings</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Call history settings</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Hotkeys</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debug</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Version copied to clipboard</translation>
    </message>
    <message>
        <source>Network quality monitor</source>
        <translation>Network quality monitor</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Notifications and sounds</translation>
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
    <name>SimplePage</name>
    <message>
        <source>Licenses</source>
        <translation>Licenses</translation>
    </message>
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
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
    </message>
    <message>
        <source>Call Info</source>
        <translation>Call Info</translation>
    </message>
    <message>
        <source>AI Voice Agent</source>
        <translation>AI Voice Agent</translation>
    </message>
</context>
<context>
    <name>SizeLimitExceededLabel</name>
    <message>
        <source>Some files are too large and will not be sent</source>
        <translation>Some files are too large and will not be sent</translation>
    </message>
</context>
<context>
    <name>SizeLimitsLabel</name>
    <message>
        <source>File limits for %1</source>
        <translation>File limits for %1</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>up to</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Other files</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>File size limits apply</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Learn more</translation>
    </message>
</context>
<context>
    <name>SmsActionsMenu</name>
    <message>
        <source>No vistrel info</source>
        <translation>No vistrel info</translation>
    </message>
</context>
<context>
    <name>SmsChatHost</name>
    <message>
        <source>Retry</source>
        <translation>Retry</translation>
    </message>
</context>
<context>
    <name>SmsDialogPicker</name>
    <message>
        <source>Choose SMS dialog</source>
        <translation>Choose SMS dialog</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>You:</translation>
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
    <name>SmsNumberSheet</name>
    <message>
        <source>Send SMS from number:</source>
        <translation>Send SMS from number:</translation>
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
    <name>StrHelper</name>
    <message>
        <source>Waiting</source>
        <translation>Waiting</translation>
    </message>
</context>
<context>
    <name>SystemSettingsViewWidget</name>
    <message>
        <source>Permission center</source>
        <translation>Permission center</translation>
    </message>
</context>
<context>
    <name>TVYDropRegion</name>
    <message>
        <source>Drop files here</source>
        <translation>Drop files here</translation>
    </message>
</context>
<context>
    <name>TemplatesSheet</name>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Response templates</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Telvoy section</source>
        <translation>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Telvoy section</translation>
    </message>
</context>
<context>
    <name>TileAddButton</name>
    <message>
        <source>Add to existing</source>
        <translation>Add to existing</translation>
    </message>
</context>
<context>
    <name>TileCallButton</name>
    <message>
        <source>Call</source>
        <translation>Call</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>You have reached maximum active calls</translation>
    </message>
</context>
<context>
    <name>TileTransferButton</name>
    <message>
        <source>Transfer call</source>
        <translation>Transfer call</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Transfer to </translation>
    </message>
</context>
<context>
    <name>TileTransferDialogButton</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Transfer dialog</translation>
    </message>
</context>
<context>
    <name>TransferCallSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Transfer call</translation>
    </message>
</context>
<context>
    <name>TransferDialogSheet</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Transfer dialog</translation>
    </message>
</context>
<context>
    <name>TransformerHelper</name>
    <message>
        <source>Less than minute ago</source>
        <translation>Less than minute ago</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Less than hour ago</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Less than day ago</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Less than week ago</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
</context>
<context>
    <name>TwoColumns</name>
    <message>
        <source>Visits</source>
        <translation>Visits</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Term</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Referrer</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Campaign</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Source</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Medium</translation>
    </message>
</context>
<context>
    <name>UpdateSheet</name>
    <message>
        <source>Update failed!</source>
        <translation>Update failed!</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Update required!</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>New version available</translation>
    </message>
    <message>
        <source>Failed to download update. Please try again</source>
        <translation>Failed to download update. Please try again</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>The application is outdated. Update it to the latest version to continue using it</translation>
    </message>
    <message>
        <source>Update the app for better performance and new features</source>
        <translation>Update the app for better performance and new features</translation>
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
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Downloading update…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Download from website</source>
        <translation>Download from website</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Later</translation>
    </message>
</context>
<context>
    <name>VistrelAllSessions</name>
    <message>
        <source>All sessions</source>
        <translation>All sessions</translation>
    </message>
</context>
<context>
    <name>VistrelCurrentPage</name>
    <message>
        <source>Last page not available</source>
        <translation>Last page not available</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Now</translation>
    </message>
</context>
<context>
    <name>VistrelInfo</name>
    <message>
        <source>Vistrel</source>
        <translation>Vistrel</translation>
    </message>
    <message>
        <source>No data</source>
        <translation>No data</translation>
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
    <name>VistrelInfoTVYView</name>
    <message>
        <source>Could not launch </source>
        <translation>Could not launch </translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>No vistrel info</translation>
    </message>
    <message>
        <source>calls</source>
        <translation>calls</translation>
    </message>
    <message>
        <source>for</source>
        <translation>for</translation>
    </message>
    <message>
        <source>days</source>
        <translation>days</translation>
    </message>
</context>
<context>
    <name>VistrelNoPeriodData</name>
    <message>
        <source>No data found for selected period</source>
        <translation>No data found for selected period</translation>
    </message>
</context>
<context>
    <name>VistrelSessionAge</name>
    <message>
        <source>More than week ago</source>
        <translation>More than week ago</translation>
    </message>
</context>
<context>
    <name>VistrelSessionList</name>
    <message>
        <source>from</source>
        <translation>from</translation>
    </message>
    <message>
        <source>to:</source>
        <translation>to:</translation>
    </message>
    <message>
        <source>Call card</source>
        <translation>Call card</translation>
    </message>
</context>
<context>
    <name>VistrelSettingsView</name>
    <message>
        <source>Vistrel settings</source>
        <translation>Vistrel settings</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Term in days</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Sessions per period</translation>
    </message>
    <message>
        <source>Information to be displayed in Kelvora Vistrel</source>
        <translation>Information to be displayed in Kelvora Vistrel</translation>
    </message>
    <message>
        <source>Section &quot;Summary&quot;</source>
        <translation>Section &quot;Summary&quot;</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>All sessions for period</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>Top 5 pages for period</translation>
    </message>
</context>
<context>
    <name>VistrelTopPages</name>
    <message>
        <source>Top 5 visited pages</source>
        <translation>Top 5 visited pages</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Incoming call from</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Unknown</translation>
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

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>AccompanyingMessageDialog</name>
    <message>
        <source>Accompanying message</source>
        <translation>Wiadomość towarzysząca</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Dodaj wiadomość dla {toManagerFio}, który przejmie dialog:</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Wpisz tekst</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Wyślij</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>AttachmentsType</name>
    <message>
        <source>Gallery</source>
        <translation>Galeria</translation>
    </message>
    <message>
        <source>file</source>
        <translation>plik</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Szablony</translation>
    </message>
</context>
<context>
    <name>AutoAnswerSettingsView</name>
    <message>
        <source>Auto answer</source>
        <translation>Autoodbieranie</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Włącz</translation>
    </message>
    <message>
        <source>Auto answer delay in seconds</source>
        <translation>Opóźnienie autoodbierania w sekundach</translation>
    </message>
    <message>
        <source>timeout_between_calls_in_seconds</source>
        <translation>Przerwa między połączeniami w sekundach</translation>
    </message>
</context>
<context>
    <name>CallHistoryList</name>
    <message>
        <source>Info</source>
        <translation>Szczegóły</translation>
    </message>
</context>
<context>
    <name>CallHistoryView</name>
    <message>
        <source>All calls</source>
        <translation>Wszystkie połączenia</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Nieodebrane</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>Lista połączeń jest pusta. Wykonaj lub odbierz pierwsze połączenie.</translation>
    </message>
    <message>
        <source>All missed</source>
        <translation>Wszystkie nieodebrane</translation>
    </message>
    <message>
        <source>My calls only</source>
        <translation>Tylko moje połączenia</translation>
    </message>
    <message>
        <source>You do not have any missed call that would be ignored. Your employees are working great :)</source>
        <translation>Nie masz żadnego nieodebranego połączenia, które zostałoby bez odpowiedzi. Twoi pracownicy świetnie się spisują :)</translation>
    </message>
    <message>
        <source>There are no calls analyzed by AI Voice Agent yet</source>
        <translation>AI Voice Agent nie przeanalizował jeszcze żadnych połączeń</translation>
    </message>
</context>
<context>
    <name>CallsGroupingHelper</name>
    <message>
        <source>Yesterday</source>
        <translation>Wczoraj</translation>
    </message>
</context>
<context>
    <name>ChatListService</name>
    <message>
        <source>Unsupported file format</source>
        <translation>Nieobsługiwany format pliku</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Plik jest za duży</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Błąd otwierania pliku</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Plik został już pobrany lub upłynął limit czasu</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Nieznany błąd</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Niepowodzenie</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Przetwarzanie</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Pobieranie</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>Dialog was automatically closed due to no response from the client</source>
        <translation>Dialog został automatycznie zamknięty z powodu braku odpowiedzi klienta</translation>
    </message>
</context>
<context>
    <name>ChatMediaTile</name>
    <message>
        <source>Error</source>
        <translation>Błąd</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Przetwarzanie</translation>
    </message>
</context>
<context>
    <name>ChatView</name>
    <message>
        <source>Write message</source>
        <translation>Napisz wiadomość</translation>
    </message>
    <message>
        <source>Open link?</source>
        <translation>Otworzyć link?</translation>
    </message>
</context>
<context>
    <name>ClientContactType</name>
    <message>
        <source>Enter phone number</source>
        <translation>Wpisz numer telefonu</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Wpisz adres e-mail</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Wpisz dane komunikatora</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Wpisz imię</translation>
    </message>
    <message>
        <source>You can add up to 5 numbers to the contact</source>
        <translation>Do kontaktu możesz dodać maksymalnie 5 numerów</translation>
    </message>
    <message>
        <source>You can add up to 5 emails to the contact</source>
        <translation>Do kontaktu możesz dodać maksymalnie 5 adresów e-mail</translation>
    </message>
    <message>
        <source>You can add up to 5 messenger links to the contact</source>
        <translation>Do kontaktu możesz dodać maksymalnie 5 linków do komunikatorów</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Dodaj numer</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Dodaj e-mail</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Dodaj komunikator</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Numer skopiowany do schowka</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>E-mail skopiowany do schowka</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Link skopiowany do schowka</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Kontakt skopiowany do schowka</translation>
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
        <translation>Edytuj
kontakt</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Wiadomość</translation>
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
        <translation>Vistrel
jest pusty</translation>
    </message>
</context>
<context>
    <name>ClientsTab</name>
    <message>
        <source>The list of clients is empty. Add the client to your Kelvora project or contact the administrator.</source>
        <translation>Lista klientów jest pusta. Dodaj klienta do swojego projektu Kelvora lub skontaktuj się z administratorem.</translation>
    </message>
</context>
<context>
    <name>ContactBookSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Przekaż połączenie</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Nowe połączenie</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Wybierz kontakt</translation>
    </message>
</context>
<context>
    <name>ContactBookView</name>
    <message>
        <source>Clients</source>
        <translation>Klienci</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Pracownicy</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Działy</translation>
    </message>
</context>
<context>
    <name>ContactPageClientActionView</name>
    <message>
        <source>Enter name</source>
        <translation>Wpisz imię</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Zapisz kontakt</translation>
    </message>
    <message>
        <source>Can&apos;t be blank</source>
        <translation>Pole nie może być puste</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Wartość jest za krótka</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Nieprawidłowy format</translation>
    </message>
</context>
<context>
    <name>ContactPageClientView</name>
    <message>
        <source>Contact has no number</source>
        <translation>Kontakt nie ma numeru</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Osiągnięto maksymalną liczbę aktywnych połączeń</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Edytuj kontakt</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Usuń kontakt</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Wyślij SMS</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Zadzwoń</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>Brak danych Vistrel</translation>
    </message>
    <message>
        <source>work</source>
        <translation>służbowy</translation>
    </message>
</context>
<context>
    <name>ContactPageField</name>
    <message>
        <source>Full name</source>
        <translation>Imię i nazwisko</translation>
    </message>
    <message>
        <source>work</source>
        <translation>służbowy</translation>
    </message>
</context>
<context>
    <name>ContactPageView</name>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Osiągnięto maksymalną liczbę aktywnych połączeń</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Numer skopiowano do schowka</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>E-mail skopiowano do schowka</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
    </message>
</context>
<context>
    <name>CoreBloc</name>
    <message>
        <source>Auto answer for calls enabled</source>
        <translation>Automatyczne odbieranie połączeń włączone</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Szanowny Menedżerze</translation>
    </message>
    <message>
        <source>Due to prolonged connection loss, you have been switched to Do Not Disturb</source>
        <translation>Z powodu długotrwałej utraty połączenia przełączono Cię w tryb „Nie przeszkadzać”</translation>
    </message>
    <message>
        <source>Status changed</source>
        <translation>Status zmieniony</translation>
    </message>
    <message>
        <source>Status synced with Intercom</source>
        <translation>Status zsynchronizowany z Intercom</translation>
    </message>
    <message>
        <source>Your status could not be sent. Retrying…</source>
        <translation>Nie udało się wysłać Twojego statusu. Ponawiamy…</translation>
    </message>
    <message>
        <source>Your status was changed automatically</source>
        <translation>Twój status został zmieniony automatycznie</translation>
    </message>
    <message>
        <source>Your status was changed by administrator</source>
        <translation>Twój status został zmieniony przez administratora</translation>
    </message>
    <message>
        <source>AI Voice Agent finished the conversation with the client</source>
        <translation>Agent głosowy AI zakończył rozmowę z klientem</translation>
    </message>
    <message>
        <source>New dialog in queue</source>
        <translation>Nowy dialog w kolejce</translation>
    </message>
    <message>
        <source>New message from </source>
        <translation>Nowa wiadomość od </translation>
    </message>
    <message>
        <source>The client has shared their contact details</source>
        <translation>Klient udostępnił swoje dane kontaktowe</translation>
    </message>
    <message>
        <source>{managerName} transferred a dialog to you</source>
        <translation>{managerName} przekazał(a) Ci dialog</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Dostępna jest nowsza wersja</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>Nowsza wersja jest dostępna do pobrania</translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Urządzenie wyjściowe dźwięku zmieniono na</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Mikrofon zmieniono na</translation>
    </message>
    <message>
        <source>Call answered</source>
        <translation>Połączenie odebrane</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Połączenie zakończone</translation>
    </message>
</context>
<context>
    <name>CoreCloseAppDialogView</name>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Zamknięcie aplikacji zakończy wszystkie trwające połączenia i przestaniesz odbierać nowe. Czy na pewno?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nie</translation>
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
        <translation>Transakcja</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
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
        <translation>Transakcja</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
</context>
<context>
    <name>DeleteKey</name>
    <message>
        <source>Delete symbol</source>
        <translation>Usuń znak</translation>
    </message>
</context>
<context>
    <name>DepartmentsTab</name>
    <message>
        <source>This list of departments is empty. Add the department to your Kelvora project or contact the administrator.</source>
        <translation>Lista działów jest pusta. Dodaj dział do swojego projektu Kelvora lub skontaktuj się z administratorem.</translation>
    </message>
</context>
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
    <name>DialerView</name>
    <message>
        <source>Please fill phone number</source>
        <translation>Uzupełnij numer telefonu</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Osiągnięto maksymalną liczbę aktywnych połączeń</translation>
    </message>
    <message>
        <source>Enter recipient&apos;s number</source>
        <translation>Wpisz numer odbiorcy</translation>
    </message>
    <message>
        <source>Enter full recipient&apos;s number</source>
        <translation>Wpisz pełny numer odbiorcy</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Wybieranie numeru</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Wpisz numer telefonu</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Wyślij SMS</translation>
    </message>
</context>
<context>
    <name>DirectionField</name>
    <message>
        <source>Delete</source>
        <translation>Usuń</translation>
    </message>
</context>
<context>
    <name>EmojiView</name>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>Brak ostatnich</translation>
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
        <translation>ZEWNĘTRZNY SIP</translation>
    </message>
    <message>
        <source>PHONE</source>
        <translation>TELEFON</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>NIEZNANY</translation>
    </message>
</context>
<context>
    <name>EmployeeRow</name>
    <message>
        <source>It's you</source>
        <translation>To ty</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Nr wewn.</translation>
    </message>
</context>
<context>
    <name>EmployeesTab</name>
    <message>
        <source>This list of employees is empty. Add the employee to your Kelvora project or contact the administrator.</source>
        <translation>Lista pracowników jest pusta. Dodaj pracownika do swojego projektu Kelvora lub skontaktuj się z administratorem.</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>Dostępni</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>Bez działu</translation>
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
    <name>MessengerDialog</name>
    <message>
        <source>This is not text message</source>
        <translation>To nie jest wiadomość tekstowa</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Nie udało się wysłać wiadomości</translation>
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
        <translation>Rozmowa przejęta z kolejki: {name}</translation>
    </message>
    <message>
        <source>{name} closed the dialog</source>
        <translation>Rozmowa zamknięta: {name}</translation>
    </message>
    <message>
        <source>The dialog was closed automatically</source>
        <translation>Rozmowa zamknięta automatycznie</translation>
    </message>
    <message>
        <source>{name} reopened the dialog</source>
        <translation>Rozmowa ponownie otwarta: {name}</translation>
    </message>
    <message>
        <source>{name} transferred the dialog to {targetName}</source>
        <translation>Rozmowa przekazana: {name} → {targetName}</translation>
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
        <translation>Wybierz maks. {limit} plików: obrazy do {imageSize}, inne pliki do {fileSize}</translation>
    </message>
    <message>
        <source>Select up to {limit} files: images up to {imageSize}, videos up to {videoSize}, other files up to {fileSize}</source>
        <translation>Wybierz maks. {limit} plików: obrazy do {imageSize}, wideo do {videoSize}, inne pliki do {fileSize}</translation>
    </message>
</context>
<context>
    <name>PowerDialerSettingsView</name>
    <message>
        <source>Power Dialer settings</source>
        <translation>Ustawienia automatycznego wybierania</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Przerwa między połączeniami w sekundach</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Czas wybierania w sekundach</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Odrzucaj połączenia przychodzące podczas automatycznego wybierania</translation>
    </message>
</context>
<context>
    <name>PowerDialerView</name>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Automatyczne wybieranie – oczekiwanie...</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Automatyczne wybieranie – wstrzymane</translation>
    </message>
    <message>
        <source>Power Dialer</source>
        <translation>Automatyczne wybieranie</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Nieznany błąd</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Następne połączenie za: </translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Uruchom automatyczne wybieranie</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Następne połączenie</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Wstrzymaj automatyczne wybieranie</translation>
    </message>
</context>
<context>
    <name>RemoveContactDialog</name>
    <message>
        <source>Delete contact?</source>
        <translation>Usunąć kontakt?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nie</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Back</source>
        <translation>Wstecz</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>VoIP settings</source>
        <translation>Ustawienia VoIP</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Autoodbieranie</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Zarządzane przez administratora</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Ustawienia automatycznego wybierania</translation>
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
    <message>
        <source>Line registered</source>
        <translation>Linia zarejestrowana</translation>
    </message>
    <message>
        <source>Line not registered</source>
        <translation>Linia niezarejestrowana</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Kontakty</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Dostępna nowa wersja</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Pobieranie aktualizacji…</translation>
    </message>
    <message>
        <source>Update failed!</source>
        <translation>Aktualizacja nie powiodła się!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Spróbuj ponownie</translation>
    </message>
    <message>
        <source>Install and restart</source>
        <translation>Zainstaluj i uruchom ponownie</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Wpisz numer telefonu</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Dodaj do istniejącego</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Historia</translation>
    </message>
</context>
<context>
    <name>SimplePage</name>
    <message>
        <source>Transfer to</source>
        <translation>Przekaż do</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Nowe połączenie</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Informacje o kontakcie</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Utwórz kontakt</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Edytuj kontakt</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Wyślij SMS</translation>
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
        <translation>Maks. 6 SMS.</translation>
    </message>
</context>
<context>
    <name>StatusData</name>
    <message>
        <source>Online</source>
        <translation>Dostępny</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Niedostępny</translation>
    </message>
    <message>
        <source>Speaking</source>
        <translation>Rozmawia</translation>
    </message>
    <message>
        <source>Probably online</source>
        <translation>Prawdopodobnie dostępny</translation>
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
        <translation>Transakcja</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Kontakt</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Połączenie przychodzące od</translation>
    </message>
</context>
<context>
    <name>VoIPSettingsView</name>
    <message>
        <source>VoIP settings</source>
        <translation>Ustawienia VoIP</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>Adres serwera STUN jest za krótki</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>Adres serwera STUN jest za długi</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>Nieprawidłowy format adresu serwera STUN</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Obsługa połączeń</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Odrzucaj połączenia przychodzące podczas rozmowy</translation>
    </message>
    <message>
        <source>Accept callbacks in DND status</source>
        <translation>Odbieraj oddzwonienia w statusie „Nie przeszkadzać”</translation>
    </message>
    <message>
        <source>Allows receiving calls via API Callback in &quot;Do Not Disturb&quot; status. Regular incoming calls will be rejected.</source>
        <translation>Pozwala odbierać połączenia przez API Callback w statusie „Nie przeszkadzać”. Zwykłe połączenia przychodzące będą odrzucane.</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Ustawienia połączenia</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>Serwer STUN</translation>
    </message>
    <message>
        <source>Provide custom STUN server like %1</source>
        <translation>Podaj własny serwer STUN, np. %1</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are %1 and %2. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>Domyślne adresy serwerów STUN to %1 i %2. Aby używać własnego serwera STUN z najwyższym priorytetem, wpisz jego adres w polu.</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Zastosuj teraz</translation>
    </message>
    <message>
        <source>TURN settings</source>
        <translation>Ustawienia TURN</translation>
    </message>
    <message>
        <source>Use TURN</source>
        <translation>Używaj TURN</translation>
    </message>
    <message>
        <source>Detect automatically</source>
        <translation>Wykrywaj automatycznie</translation>
    </message>
    <message>
        <source>The app tests available servers and picks the best connection for you. Works well for most users</source>
        <translation>Aplikacja sprawdza dostępne serwery i wybiera dla Ciebie najlepsze połączenie. Sprawdza się u większości użytkowników</translation>
    </message>
    <message>
        <source>Select country manually</source>
        <translation>Wybierz kraj ręcznie</translation>
    </message>
    <message>
        <source>Server selection</source>
        <translation>Wybór serwera</translation>
    </message>
    <message>
        <source>TURN mode</source>
        <translation>Tryb TURN</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Przekaźnik</translation>
    </message>
    <message>
        <source>TURN server helps establish connections when direct peer-to-peer connection is not possible. &quot;All&quot; mode uses TURN as fallback, &quot;Relay&quot; mode forces all traffic through TURN server.</source>
        <translation>Serwer TURN pomaga nawiązać połączenie, gdy bezpośrednie połączenie między uczestnikami nie jest możliwe. Tryb „Wszystkie” używa TURN jako rezerwy, tryb „Przekaźnik” kieruje cały ruch przez serwer TURN.</translation>
    </message>
    <message>
        <source>Audio processing</source>
        <translation>Przetwarzanie dźwięku</translation>
    </message>
    <message>
        <source>Auto Gain Control</source>
        <translation>Automatyczna regulacja wzmocnienia</translation>
    </message>
    <message>
        <source>Noise suppression</source>
        <translation>Redukcja szumów</translation>
    </message>
    <message>
        <source>Echo cancellation</source>
        <translation>Usuwanie echa</translation>
    </message>
    <message>
        <source>Changes apply to the next call. Disable Auto Gain Control if microphone volume is too loud or clipping.</source>
        <translation>Zmiany obowiązują od następnego połączenia. Wyłącz automatyczną regulację wzmocnienia, jeśli mikrofon jest zbyt głośny lub przesterowany.</translation>
    </message>
</context>
<context>
    <name>WhatsAppDeliveryErrorType</name>
    <message>
        <source>The message was not delivered: WhatsApp lets you write only within 24 hours of the client&apos;s last message</source>
        <translation>Wiadomość nie została dostarczona: w WhatsApp do klienta można pisać tylko w ciągu 24 godzin od jego ostatniej wiadomości</translation>
    </message>
    <message>
        <source>The message was not delivered: the WhatsApp account is blocked</source>
        <translation>Wiadomość nie została dostarczona: konto WhatsApp jest zablokowane</translation>
    </message>
    <message>
        <source>The message was not delivered</source>
        <translation>Wiadomość nie została dostarczona</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pl" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Licenses</source>
        <translation>Licencje</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O aplikacji</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Komunikuj się z klientami kanałem, który najbardziej im odpowiada: telefonicznie lub w komunikatorach. Wszystkie połączenia i wiadomości trafiają do jednego interfejsu. Zdobywaj cenną wiedzę o klientach. Oszczędzaj około 5 godzin pracy miesięcznie na każdego menedżera.</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Warunki korzystania</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Zostaw opinię</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Wersja skopiowana do schowka</translation>
    </message>
</context>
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
    <name>ActionsMenu</name>
    <message>
        <source>Call</source>
        <translation>Zadzwoń</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Edytuj kontakt</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Utwórz kontakt</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Dodaj do istniejącego</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Wyślij dane klienta do CRM</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Przekaż dialog</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentAnalysisSection</name>
    <message>
        <source>Refresh data</source>
        <translation>Odśwież dane</translation>
    </message>
    <message>
        <source>Call summary</source>
        <translation>Podsumowanie połączenia</translation>
    </message>
    <message>
        <source>Next steps</source>
        <translation>Kolejne kroki</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallDetails</name>
    <message>
        <source>AI Voice Agent is talking with the client or analyzing the conversation. This may take a few minutes.</source>
        <translation>AI Voice Agent rozmawia z klientem lub analizuje rozmowę. Może to potrwać kilka minut.</translation>
    </message>
    <message>
        <source>An error occurred, so analysis details are not available for this call.</source>
        <translation>Wystąpił błąd, dlatego szczegóły analizy tego połączenia są niedostępne.</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallInfoView</name>
    <message>
        <source>Retry</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>Call processed successfully</source>
        <translation>Połączenie zostało obsłużone</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessButton</name>
    <message>
        <source>Process call</source>
        <translation>Obsłuż połączenie</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessDialog</name>
    <message>
        <source>Process call</source>
        <translation>Obsłuż połączenie</translation>
    </message>
    <message>
        <source>Select the reason</source>
        <translation>Wybierz powód</translation>
    </message>
    <message>
        <source>Failed to contact</source>
        <translation>Nie udało się skontaktować</translation>
    </message>
    <message>
        <source>Contacted the client using another channel</source>
        <translation>Skontaktowano się z klientem innym kanałem</translation>
    </message>
    <message>
        <source>The client called back from another number</source>
        <translation>Klient oddzwonił z innego numeru</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Inne</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Wpisz tekst</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
</context>
<context>
    <name>ApiException</name>
    <message>
        <source>Unable to save the call data</source>
        <translation>Nie udało się zapisać danych połączenia</translation>
    </message>
    <message>
        <source>Call details not found</source>
        <translation>Nie znaleziono szczegółów połączenia</translation>
    </message>
    <message>
        <source>Unexpected call details response</source>
        <translation>Nieoczekiwana odpowiedź ze szczegółami połączenia</translation>
    </message>
    <message>
        <source>Unexpected check response</source>
        <translation>Nieoczekiwana odpowiedź na oznaczenie połączenia</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Nie udało się przetworzyć danych</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Brak połączenia z internetem</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Przekroczono czas oczekiwania na połączenie</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Przekroczono czas wysyłania danych do serwera API</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Przekroczono czas oczekiwania na odpowiedź</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Nieprawidłowy certyfikat SSL</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Żądanie anulowane</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Usługa niedostępna</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Błąd autoryzacji żądania</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Nie znaleziono żądanego zasobu</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Błąd spowodowany konfliktem danych</translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Zbyt wiele żądań</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Wewnętrzny błąd serwera</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Wystąpił nieoczekiwany błąd</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Błąd formatu danych</translation>
    </message>
    <message>
        <source>Unexpected voicebot calls response</source>
        <translation>Nieoczekiwana odpowiedź serwera z listą połączeń bota głosowego</translation>
    </message>
    <message>
        <source>User data not found. Please log in again.</source>
        <translation>Nie znaleziono danych użytkownika. Zaloguj się ponownie.</translation>
    </message>
</context>
<context>
    <name>ApplicationSettingsView</name>
    <message>
        <source>Application settings</source>
        <translation>Ustawienia aplikacji</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Angielski</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Ukraiński</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Bułgarski</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Rosyjski</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Polski</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Ustawienia okna aplikacji</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Zawsze na wierzchu</translation>
    </message>
    <message>
        <source>Expand call screen on incoming call</source>
        <translation>Rozwijaj ekran połączenia przy połączeniu przychodzącym</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Język</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Wygląd</translation>
    </message>
    <message>
        <source>Use system settings</source>
        <translation>Użyj ustawień systemowych</translation>
    </message>
    <message>
        <source>Light theme</source>
        <translation>Jasny motyw</translation>
    </message>
    <message>
        <source>Dark theme</source>
        <translation>Ciemny motyw</translation>
    </message>
</context>
<context>
    <name>AttachSourceSheet</name>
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
    <name>AutoAnswerItem</name>
    <message>
        <source>Auto answer</source>
        <translation>Automatyczne odbieranie</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Zarządzane przez administratora</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Wł.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Wył.</translation>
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
    <name>BatteryOptimizationDialog</name>
    <message>
        <source>Turn on manually in phone settings</source>
        <translation>Włącz ręcznie w ustawieniach telefonu</translation>
    </message>
    <message>
        <source>Your phone doesn&apos;t let apps turn this on automatically. To keep receiving calls in the background:</source>
        <translation>Twój telefon nie pozwala aplikacjom włączyć tego automatycznie. Aby nadal odbierać połączenia w tle:</translation>
    </message>
    <message>
        <source>Open your phone&apos;s Settings app</source>
        <translation>Otwórz aplikację Ustawienia w telefonie</translation>
    </message>
    <message>
        <source>Find Battery (or a similarly named section)</source>
        <translation>Znajdź sekcję Bateria (lub sekcję o podobnej nazwie)</translation>
    </message>
    <message>
        <source>Add Telvoy to the list of apps without battery restrictions</source>
        <translation>Dodaj Telvoy do listy aplikacji bez ograniczeń baterii</translation>
    </message>
    <message>
        <source>Go to Settings</source>
        <translation>Przejdź do ustawień</translation>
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
    <name>CallActionsMenu</name>
    <message>
        <source>Send SMS</source>
        <translation>Wyślij SMS</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Przekaż połączenie</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Odbierz połączenie</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Zakończ połączenie</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Włącz mikrofon</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Wycisz mikrofon</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Wznów</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Wstrzymaj</translation>
    </message>
</context>
<context>
    <name>CallBarTransferButton</name>
    <message>
        <source>Transfer</source>
        <translation>Przekaż</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Przekazanie do </translation>
    </message>
</context>
<context>
    <name>CallCardCategoriesTab</name>
    <message>
        <source>Save categories</source>
        <translation>Zapisz kategorie</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Dodaj komentarz do połączenia...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Dodaj komentarz</translation>
    </message>
</context>
<context>
    <name>CallCardDetailsTab</name>
    <message>
        <source>Call type</source>
        <translation>Typ połączenia</translation>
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
        <translation>Pracownik</translation>
    </message>
    <message>
        <source>without answer</source>
        <translation>bez odpowiedzi</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Połączono z</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Czas trwania</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Rozmowa</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Oczekiwanie</translation>
    </message>
</context>
<context>
    <name>CallCardView</name>
    <message>
        <source>Incoming</source>
        <translation>Przychodzące</translation>
    </message>
    <message>
        <source>Incoming intercepted</source>
        <translation>Przychodzące przechwycone</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Wychodzące</translation>
    </message>
    <message>
        <source>Outgoing intercepted</source>
        <translation>Wychodzące przechwycone</translation>
    </message>
    <message>
        <source>Callback</source>
        <translation>Oddzwonienie</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Wewnętrzne</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Osiągnięto maksymalną liczbę aktywnych połączeń</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Skopiowano</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edytuj</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopiuj</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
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
        <source>Open in CRM:</source>
        <translation>Otwórz w CRM:</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Utwórz</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Dodaj do istniejącego</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Szczegóły</translation>
    </message>
    <message>
        <source>Categories and comment</source>
        <translation>Kategorie i komentarz</translation>
    </message>
</context>
<context>
    <name>CallCategoryBlock</name>
    <message>
        <source>Call categories and comment</source>
        <translation>Kategorie i komentarz połączenia</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>Save categories</source>
        <translation>Zapisz kategorie</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Dodaj komentarz do połączenia...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Dodaj komentarz</translation>
    </message>
</context>
<context>
    <name>CallCategorySelect</name>
    <message>
        <source>Select a call category</source>
        <translation>Wybierz kategorię połączenia</translation>
    </message>
    <message>
        <source>No options available</source>
        <translation>Brak dostępnych opcji</translation>
    </message>
</context>
<context>
    <name>CallControls</name>
    <message>
        <source>Edit 
contact</source>
        <translation>Edytuj 
kontakt</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Utwórz 
kontakt</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>Nowe 
połączenie</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Klawiatura</translation>
    </message>
    <message>
        <source>Category and 
comment</source>
        <translation>Kategoria i 
komentarz</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Nie zaimplementowano</translation>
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
    <name>CallHistorySettingsView</name>
    <message>
        <source>Call history settings</source>
        <translation>Ustawienia historii połączeń</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Okres w dniach</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Maksymalna liczba połączeń w okresie</translation>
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
    <name>CallRow</name>
    <message>
        <source>Incoming call</source>
        <translation>Połączenie przychodzące</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Łączenie</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>Wstrzymane</translation>
    </message>
</context>
<context>
    <name>CallStatus</name>
    <message>
        <source>ANSWERED</source>
        <translation>Odebrane</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>Bez odpowiedzi</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Zajęte</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Nieudane</translation>
    </message>
    <message>
        <source>CONGESTION</source>
        <translation>Sieć przeciążona</translation>
    </message>
    <message>
        <source>PROPER</source>
        <translation>Obsłużone</translation>
    </message>
    <message>
        <source>REPEATED</source>
        <translation>Ponowione</translation>
    </message>
    <message>
        <source>SUCCESS</source>
        <translation>Przeanalizowane</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>Błąd analizy</translation>
    </message>
    <message>
        <source>IN_PROGRESS</source>
        <translation>W toku</translation>
    </message>
</context>
<context>
    <name>CallView</name>
    <message>
        <source>Back</source>
        <translation>Wstecz</translation>
    </message>
</context>
<context>
    <name>CallerView</name>
    <message>
        <source>To</source>
        <translation>Do</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Od</translation>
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
    <name>ClientInfoView</name>
    <message>
        <source>Copy</source>
        <translation>Kopiuj</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Numer skopiowano do schowka</translation>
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
    <name>ClientsOnSiteView</name>
    <message>
        <source>Everyone is resting.</source>
        <translation>Wszyscy odpoczywają.</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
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
    <name>CloseDialogButton</name>
    <message>
        <source>Close dialog</source>
        <translation>Zamknij okno</translation>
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
    <name>ContactForms</name>
    <message>
        <source>The client could not be loaded</source>
        <translation>Nie udało się wczytać klienta</translation>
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
    <message>
        <source>Transfer to </source>
        <translation>Przekazanie do </translation>
    </message>
    <message>
        <source>EXT. NUMBER</source>
        <translation>NR WEWN.</translation>
    </message>
    <message>
        <source>EMAIL</source>
        <translation>E-MAIL</translation>
    </message>
</context>
<context>
    <name>CoreAppBar</name>
    <message>
        <source>Create new contact</source>
        <translation>Utwórz nowy kontakt</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Wybierz status</translation>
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
    <name>CoreCallBarView</name>
    <message>
        <source>Calling</source>
        <translation>Łączenie</translation>
    </message>
    <message>
        <source>Spy call</source>
        <translation>Podsłuch</translation>
    </message>
</context>
<context>
    <name>CoreCallingCallBarView</name>
    <message>
        <source>Incoming call</source>
        <translation>Połączenie przychodzące</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Łączenie</translation>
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
    <name>CoreDrawer</name>
    <message>
        <source>Online</source>
        <translation>Dostępny</translation>
    </message>
    <message>
        <source>Do not disturb (1h)</source>
        <translation>Nie przeszkadzać (1 godz.)</translation>
    </message>
    <message>
        <source>Do not disturb (1d)</source>
        <translation>Nie przeszkadzać (1 dz.)</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Nie przeszkadzać</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Ustawienia</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Kontakt z pomocą techniczną</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Wyloguj</translation>
    </message>
    <message>
        <source>Internal number</source>
        <translation>Numer wewnętrzny</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Projekt</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Wybierz status</translation>
    </message>
    <message>
        <source>Your status affects operator availability in the project</source>
        <translation>Twój status wpływa na dostępność operatora w projekcie</translation>
    </message>
</context>
<context>
    <name>CoreNotificationsView</name>
    <message>
        <source>The call could not be transferred, it stays with you</source>
        <translation>Nie udało się przekazać połączenia, pozostaje ono u Ciebie</translation>
    </message>
    <message>
        <source>The connection with PBX servers was lost, the call was ended</source>
        <translation>Utracono połączenie z serwerami centrali, rozmowa została zakończona</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Nie można nawiązać połączenia z serwerami centrali</translation>
    </message>
    <message>
        <source>New app version available</source>
        <translation>Dostępna jest nowa wersja aplikacji</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualizuj</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>Nie wykryto głośników lub mikrofonu albo nie działają</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>Your custom status no longer exists, you are switched to &quot;Do Not Disturb&quot;</source>
        <translation>Twój status już nie istnieje, przełączono Cię na „Nie przeszkadzać”</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Wyłącz</translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>Podczas zmiany jednego z urządzeń audio wystąpił błąd</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Ustawienia zostały zapisane</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Ups! Coś poszło nie tak podczas zapisywania ustawień</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>Jesteś w trybie „Nie przeszkadzać”</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Nie udało się połączyć z rozmową, spróbuj ponownie</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Zakończ połączenie, zanim zaczniesz słuchać nowego</translation>
    </message>
</context>
<context>
    <name>CorePage</name>
    <message>
        <source>Messengers</source>
        <translation>Komunikatory</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>Historia połączeń</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Wybieranie</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Klienci na stronie</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Kontakty</translation>
    </message>
</context>
<context>
    <name>CoreWaitingCallListCallBarView</name>
    <message>
        <source>calls waiting</source>
        <translation>połączeń oczekuje</translation>
    </message>
</context>
<context>
    <name>CreateContactSheet</name>
    <message>
        <source>Select contact</source>
        <translation>Wybierz kontakt</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Wybierz działanie</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Utwórz nowy kontakt</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Dodaj do istniejącego</translation>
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
    <name>CustomStatusesSheet</name>
    <message>
        <source>Select reason for absence</source>
        <translation>Wybierz powód nieobecności</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>No custom statuses available</source>
        <translation>Brak statusów niestandardowych</translation>
    </message>
</context>
<context>
    <name>DateTimeHelper</name>
    <message>
        <source>Today</source>
        <translation>Dzisiaj</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Wczoraj</translation>
    </message>
</context>
<context>
    <name>DebugView</name>
    <message>
        <source>Debug</source>
        <translation>Debugowanie</translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Podaj własny serwer rejestracji</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Zapisz</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>Serwer rejestracji użytkownika</translation>
    </message>
    <message>
        <source>The SIP credentials of this account are sent to this server.</source>
        <translation>Dane logowania SIP tego konta są wysyłane na ten serwer.</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Serwer rejestracji jest za krótki</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Serwer rejestracji jest za długi</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Nieprawidłowy format serwera rejestracji</translation>
    </message>
</context>
<context>
    <name>DeepLinkTextInputDialog</name>
    <message>
        <source>Enter message text</source>
        <translation>Wpisz treść wiadomości</translation>
    </message>
    <message>
        <source>Enter the text that will be sent when opening the dialog</source>
        <translation>Wpisz tekst, który zostanie wysłany po otwarciu rozmowy</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Wpisz tekst</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Otwórz</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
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
    <name>DepartmentsItem</name>
    <message>
        <source>Departments</source>
        <translation>Działy</translation>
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
    <name>DialogInfoPanel</name>
    <message>
        <source>Request from site</source>
        <translation>Zapytanie ze strony</translation>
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
        <source>It&apos;s you</source>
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
    <name>EndConversationAlert</name>
    <message>
        <source>You have an unsent message. If you close the chat now, it will be deleted</source>
        <translation>Masz niewysłaną wiadomość. Jeśli zamkniesz teraz czat, zostanie ona usunięta</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Czy na pewno chcesz zakończyć rozmowę?</translation>
    </message>
    <message>
        <source>Close and delete</source>
        <translation>Zamknij i usuń</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Tak</translation>
    </message>
    <message>
        <source>Return to chat</source>
        <translation>Wróć do czatu</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nie</translation>
    </message>
</context>
<context>
    <name>ErrorMapper</name>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Nieprawidłowy numer nadawcy lub odbiorcy. Spróbuj ponownie lub skontaktuj się z </translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Numer, z którego próbowano wysłać SMS, nie obsługuje wysyłania SMS lub został usunięty z projektu. Skontaktuj się z </translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Twój użytkownik został usunięty z bieżącego projektu. Skontaktuj się z </translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Wystąpił błąd. Spróbuj ponownie lub skontaktuj się z </translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Osiągnięto limit wysyłania SMS z tego numeru. Skontaktuj się z </translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>Na saldzie projektu brakuje środków na wysyłanie SMS. Skontaktuj się z administratorem projektu.</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Osiągnięto maksymalną długość wiadomości SMS.</translation>
    </message>
</context>
<context>
    <name>ErrorPage</name>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>Podczas pobierania danych wystąpił błąd. Odśwież dane przyciskiem poniżej.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Odśwież</translation>
    </message>
</context>
<context>
    <name>HotkeyCaptureButton</name>
    <message>
        <source>Click to edit</source>
        <translation>Kliknij, aby edytować</translation>
    </message>
</context>
<context>
    <name>HotkeysSettingsView</name>
    <message>
        <source>Hotkeys</source>
        <translation>Skróty klawiszowe</translation>
    </message>
    <message>
        <source>Use A-Z or 0-9</source>
        <translation>Użyj A-Z lub 0-9</translation>
    </message>
    <message>
        <source>This combination already exists</source>
        <translation>Ta kombinacja już istnieje</translation>
    </message>
    <message>
        <source>is the base combination for all actions. You can only change the last key</source>
        <translation>to podstawowa kombinacja dla wszystkich działań. Możesz zmienić tylko ostatni klawisz</translation>
    </message>
    <message>
        <source>Answer call</source>
        <translation>Odbierz połączenie</translation>
    </message>
    <message>
        <source>Hang up / Reject call</source>
        <translation>Rozłącz / odrzuć połączenie</translation>
    </message>
    <message>
        <source>Restore all defaults</source>
        <translation>Przywróć wszystkie domyślne</translation>
    </message>
</context>
<context>
    <name>HyperlinkButton</name>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
    </message>
</context>
<context>
    <name>IntercomWebViewScreen</name>
    <message>
        <source>Contact support</source>
        <translation>Kontakt z pomocą techniczną</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Failed to load chat</source>
        <translation>Nie udało się załadować czatu</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Ponów</translation>
    </message>
    <message>
        <source>This feature is not supported</source>
        <translation>Ta funkcja nie jest obsługiwana</translation>
    </message>
</context>
<context>
    <name>LoginBloc</name>
    <message>
        <source>Please provide correct account</source>
        <translation>Podaj prawidłowe konto</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Nazwa użytkownika jest pusta</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Nazwa użytkownika jest za krótka</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Nazwa użytkownika jest za długa</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Nazwa użytkownika zawiera niedozwolone znaki</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Hasło jest puste</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Hasło jest za krótkie</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Hasło jest za długie</translation>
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
    <name>MediaPopup</name>
    <message>
        <source>Selected</source>
        <translation>Wybrano</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Wyślij</translation>
    </message>
</context>
<context>
    <name>MediaSettingsView</name>
    <message>
        <source>Media settings</source>
        <translation>Ustawienia multimediów</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>Brak plików w pamięci podręcznej</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Rozmiar pamięci podręcznej</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Wyczyść pamięć podręczną</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Dane tymczasowe zostaną usunięte. Nie wpłynie to na Twoje pliki osobiste ani ustawienia</translation>
    </message>
</context>
<context>
    <name>MediaViewer</name>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Odtwórz</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Wstrzymaj</translation>
    </message>
    <message>
        <source>The picture cannot be shown</source>
        <translation>Nie można wyświetlić obrazu</translation>
    </message>
    <message>
        <source>The file cannot be played</source>
        <translation>Nie można odtworzyć pliku</translation>
    </message>
</context>
<context>
    <name>MenuTile</name>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Numer skopiowany do schowka</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Szczegóły</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Utwórz
kontakt</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Dodaj do
istniejącego</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edytuj</translation>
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
        <source>Copy</source>
        <translation>Kopiuj</translation>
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
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
    </message>
</context>
<context>
    <name>MessengerBloc</name>
    <message>
        <source>Dialogue transferred successfully</source>
        <translation>Rozmowa została przekazana</translation>
    </message>
    <message>
        <source>Error while transferring dialogue</source>
        <translation>Błąd podczas przekazywania rozmowy</translation>
    </message>
    <message>
        <source>Dialog was not transferred, it has been automatically returned to the queue</source>
        <translation>Rozmowa nie została przekazana: automatycznie wróciła do kolejki</translation>
    </message>
    <message>
        <source>Failed to close the dialog</source>
        <translation>Nie udało się zamknąć rozmowy</translation>
    </message>
    <message>
        <source>This dialog was automatically closed due to no response from the client</source>
        <translation>Rozmowa została automatycznie zamknięta z powodu braku odpowiedzi klienta</translation>
    </message>
    <message>
        <source>The dialog has been returned to the queue because the client has been waiting for a reply for a long time</source>
        <translation>Rozmowa wróciła do kolejki, ponieważ klient zbyt długo czekał na odpowiedź</translation>
    </message>
    <message>
        <source>Failed to initiate dialog. The client already has an open dialog with a manager from your project</source>
        <translation>Nie udało się rozpocząć rozmowy. Klient ma już otwartą rozmowę z konsultantem z Twojego projektu</translation>
    </message>
    <message>
        <source>Message not delivered, the client may have deleted the dialog</source>
        <translation>Wiadomość nie została dostarczona, klient mógł usunąć rozmowę</translation>
    </message>
    <message>
        <source>Bot was blocked</source>
        <translation>Bot został zablokowany</translation>
    </message>
    <message>
        <source>The dialog has been closed and is no longer available</source>
        <translation>Rozmowa została zamknięta i nie jest już dostępna</translation>
    </message>
    <message>
        <source>Please try again. If the error persists, contact our support service</source>
        <translation>Spróbuj ponownie. Jeśli błąd się powtórzy, skontaktuj się z pomocą techniczną</translation>
    </message>
</context>
<context>
    <name>MessengerChannelDropdown</name>
    <message>
        <source>All channels</source>
        <translation>Wszystkie kanały</translation>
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
        <translation>To nie jest wiadomość tekstowa</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to open file {name}</source>
        <translation>Nie udało się otworzyć pliku {name}</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Nie udało się wczytać danych z CRM</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Nie udało się wysłać wiadomości</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>Prośba o kontakt została wysłana</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Nieobsługiwany format pliku</translation>
    </message>
    <message>
        <source>File {name} could not be read</source>
        <translation>Nie udało się odczytać pliku {name}</translation>
    </message>
    <message>
        <source>File {name} is too large: the limit is {size}</source>
        <translation>Plik {name} jest za duży: limit to {size}</translation>
    </message>
    <message>
        <source>Files count limit exceeded: at most {limit}</source>
        <translation>Przekroczono liczbę plików: najwyżej {limit}</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Dane zostały wysłane</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Nie udało się wczytać szablonów</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Pliki</translation>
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
    <name>MessengerDialogList</name>
    <message>
        <source>Refresh list</source>
        <translation>Odśwież listę</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>Nowe zgłoszenia</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Weź rozmowę</translation>
    </message>
    <message>
        <source>My chats</source>
        <translation>Moje czaty</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Zamknięte</translation>
    </message>
    <message>
        <source>Updated at</source>
        <translation>Zaktualizowano o</translation>
    </message>
    <message>
        <source>To access all dialogs, contact your administrator</source>
        <translation>Aby uzyskać dostęp do wszystkich rozmów, skontaktuj się z administratorem</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>Nie ma jeszcze żadnych rozmów</translation>
    </message>
</context>
<context>
    <name>MessengerDialogListModel</name>
    <message>
        <source>Image</source>
        <translation>Obraz</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Wideo</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Plik</translation>
    </message>
</context>
<context>
    <name>MessengerDialogView</name>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Numer skopiowano do schowka</translation>
    </message>
    <message>
        <source>Request from site</source>
        <translation>Zapytanie ze strony</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Poproś o dane kontaktowe</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Poproś o numer telefonu</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Wyślij dane klienta do CRM</translation>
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
    <name>MessengerTile</name>
    <message>
        <source>Draft</source>
        <translation>Szkic</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Ty:</translation>
    </message>
</context>
<context>
    <name>MessengerView</name>
    <message>
        <source>To get started with Kelvora Omnichannel Messenger — activate at least one integration with the messenger in the Integrations section of Kelvora: </source>
        <translation>Aby zacząć korzystać z Kelvora Omnichannel Messenger, włącz co najmniej jedną integrację z komunikatorem w sekcji Integracje w Kelvora: </translation>
    </message>
    <message>
        <source>The link is intended for another project. Please log in to the correct account.</source>
        <translation>Link dotyczy innego projektu. Zaloguj się na właściwe konto.</translation>
    </message>
</context>
<context>
    <name>NetworkIssuesCallToast</name>
    <message>
        <source>Network issues detected</source>
        <translation>Wykryto problemy z siecią</translation>
    </message>
</context>
<context>
    <name>NetworkQualityInlineIndicator</name>
    <message>
        <source>Audio quality issues</source>
        <translation>Problemy z jakością dźwięku</translation>
    </message>
    <message>
        <source>Some voice packets are lost or arriving unevenly. Audio may break up or distort during the call.</source>
        <translation>Część pakietów głosowych ginie lub dociera nierówno. Dźwięk może się rwać lub zniekształcać podczas rozmowy.</translation>
    </message>
</context>
<context>
    <name>NetworkQualityTestScreen</name>
    <message>
        <source>Connection quality</source>
        <translation>Jakość połączenia</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>Sieć komórkowa</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Inne</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Satelita</translation>
    </message>
    <message>
        <source>No interface</source>
        <translation>Brak interfejsu</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Dobra</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Wolna</translation>
    </message>
    <message>
        <source>Unstable</source>
        <translation>Niestabilna</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Brak połączenia</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Typ połączenia</translation>
    </message>
    <message>
        <source>Response time</source>
        <translation>Czas odpowiedzi</translation>
    </message>
    <message>
        <source>No internet access</source>
        <translation>Brak dostępu do internetu</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Connection stability</source>
        <translation>Stabilność połączenia</translation>
    </message>
    <message>
        <source>Connection drops detected in the last 10 requests</source>
        <translation>Wykryto zerwania połączenia w ostatnich 10 żądaniach</translation>
    </message>
    <message>
        <source>No drops detected</source>
        <translation>Nie wykryto zerwań</translation>
    </message>
    <message>
        <source>Slow connection detected. Call quality may be affected. Possible causes: weak Wi-Fi signal, VPN issues, or network congestion. Close apps consuming bandwidth or connect via cable. If the issue persists, restart your router or contact your system administrator.</source>
        <translation>Wykryto wolne połączenie. Może to pogorszyć jakość rozmów. Możliwe przyczyny: słaby sygnał Wi-Fi, problemy z VPN lub przeciążenie sieci. Zamknij aplikacje zużywające łącze albo połącz się kablem. Jeśli problem nie ustępuje, uruchom ponownie router lub skontaktuj się z administratorem systemu.</translation>
    </message>
    <message>
        <source>Unstable connection detected. Calls may be interrupted. Possible causes: intermittent Wi-Fi signal, frequent network switching, router issues, or ISP outage. Connect via cable or restart your router. If the issue persists, contact your system administrator.</source>
        <translation>Wykryto niestabilne połączenie. Rozmowy mogą być przerywane. Możliwe przyczyny: przerywany sygnał Wi-Fi, częste przełączanie sieci, problemy z routerem lub awaria u dostawcy. Połącz się kablem lub uruchom ponownie router. Jeśli problem nie ustępuje, skontaktuj się z administratorem systemu.</translation>
    </message>
</context>
<context>
    <name>NewCallSheet</name>
    <message>
        <source>New call</source>
        <translation>Nowe połączenie</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Brak połączenia z internetem</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>Próbujemy się połączyć, sprawdź swoje połączenie</translation>
    </message>
</context>
<context>
    <name>NotificationsAndSoundsSettingsView</name>
    <message>
        <source>Notifications and sounds</source>
        <translation>Powiadomienia i dźwięki</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Nieznane</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Urządzenia</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Urządzenie wejścia audio</translation>
    </message>
    <message>
        <source>Stop microphone test</source>
        <translation>Zatrzymaj test mikrofonu</translation>
    </message>
    <message>
        <source>Test microphone</source>
        <translation>Testuj mikrofon</translation>
    </message>
    <message>
        <source>Could not access the microphone</source>
        <translation>Brak dostępu do mikrofonu</translation>
    </message>
    <message>
        <source>Speak into your microphone — the bar should move.</source>
        <translation>Mów do mikrofonu — pasek powinien się poruszać.</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Urządzenie wyjścia audio</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Ustawienia głośności</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Głośność dzwonka</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Plik dzwonka</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Wybierz plik</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>zostanie użyty domyślny dzwonek</translation>
    </message>
    <message>
        <source>Audios</source>
        <translation>Pliki audio</translation>
    </message>
    <message>
        <source>Call sound notifications</source>
        <translation>Dźwiękowe powiadomienia o połączeniach</translation>
    </message>
    <message>
        <source>Play a sound when the client answers or ends the call</source>
        <translation>Odtwarzaj dźwięk, gdy klient odbierze lub zakończy połączenie</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Ustawienia powiadomień</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Komunikatory</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Włącz powiadomienia push</translation>
    </message>
</context>
<context>
    <name>PermissionsControl</name>
    <message>
        <source>Allow recording audio</source>
        <translation>Zezwól na nagrywanie dźwięku</translation>
    </message>
    <message>
        <source>Access to the microphone during calls</source>
        <translation>Dostęp do mikrofonu podczas połączeń</translation>
    </message>
    <message>
        <source>Notification sending</source>
        <translation>Wysyłanie powiadomień</translation>
    </message>
    <message>
        <source>Receive notifications in the app</source>
        <translation>Otrzymuj powiadomienia w aplikacji</translation>
    </message>
    <message>
        <source>Access to contacts</source>
        <translation>Dostęp do kontaktów</translation>
    </message>
    <message>
        <source>Access to phone contacts book</source>
        <translation>Dostęp do książki kontaktów w telefonie</translation>
    </message>
    <message>
        <source>Allow permissions</source>
        <translation>Przyznaj uprawnienia</translation>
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
    <name>PrivacyPolicy</name>
    <message>
        <source>By continuing, you accept the</source>
        <translation>Kontynuując, akceptujesz</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Warunki oferty</translation>
    </message>
    <message>
        <source>and</source>
        <translation>oraz</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Politykę prywatności</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>O usunięcie danych możesz poprosić e-mailem pod adresem</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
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
    <name>ReopenDialogButton</name>
    <message>
        <source>Write</source>
        <translation>Napisz</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Nie udało się wysłać wiadomości</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>Brak dostępnych numerów do wysyłania SMS. Skontaktuj się z administratorem</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Osiągnięto maksymalną liczbę aktywnych połączeń</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatView</name>
    <message>
        <source>support</source>
        <translation>pomocą techniczną</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>Brak dostępnych numerów do wysyłania SMS. Skontaktuj się z administratorem</translation>
    </message>
    <message>
        <source>Sent to</source>
        <translation>Wysłano na</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Numer skopiowano do schowka</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Kelvora account or contact the project administrator.</source>
        <translation>W projekcie nie ma numerów obsługujących wysyłanie SMS. Aktywuj co najmniej 1 numer na swoim koncie Kelvora lub skontaktuj się z administratorem projektu.</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Search</source>
        <translation>Szukaj</translation>
    </message>
</context>
<context>
    <name>SettingsDebugView</name>
    <message>
        <source>Debug</source>
        <translation>Debugowanie</translation>
    </message>
    <message>
        <source>Log File Management</source>
        <translation>Zarządzanie plikiem dziennika</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Pokaż</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Wymaż</translation>
    </message>
    <message>
        <source>Confirm Erase</source>
        <translation>Potwierdź wymazanie</translation>
    </message>
    <message>
        <source>Are you sure you want to erase the log file? This action cannot be undone.</source>
        <translation>Czy na pewno chcesz wymazać plik dziennika? Tej operacji nie można cofnąć.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>No log file found</source>
        <translation>Nie znaleziono pliku dziennika</translation>
    </message>
    <message>
        <source>Opened folder containing log file</source>
        <translation>Otwarto folder z plikiem dziennika</translation>
    </message>
    <message>
        <source>Failed to open log file location</source>
        <translation>Nie udało się otworzyć lokalizacji pliku dziennika</translation>
    </message>
    <message>
        <source>Log file erased successfully</source>
        <translation>Plik dziennika został wymazany</translation>
    </message>
    <message>
        <source>Failed to erase log file</source>
        <translation>Nie udało się wymazać pliku dziennika</translation>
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
        <source>Permission center</source>
        <translation>Centrum uprawnień</translation>
    </message>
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
    <message>
        <source>Application settings</source>
        <translation>Ustawienia aplikacji</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Ustawienia multimediów</translation>
    </message>
    <message>
        <source>Vistrel settings</source>
        <translation>Ustawienia Vistrel</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Ustawienia historii połączeń</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Skróty klawiszowe</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Pomoc techniczna</translation>
    </message>
    <message>
        <source>About</source>
        <translation>O aplikacji</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debugowanie</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Wersja skopiowana do schowka</translation>
    </message>
    <message>
        <source>Network quality monitor</source>
        <translation>Monitor jakości sieci</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Powiadomienia i dźwięki</translation>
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
    <name>SimplePage</name>
    <message>
        <source>Licenses</source>
        <translation>Licencje</translation>
    </message>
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
        <source>Vistrel info</source>
        <translation>Vistrel info</translation>
    </message>
    <message>
        <source>Call Info</source>
        <translation>Informacje o połączeniu</translation>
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
        <translation>Niektóre pliki są zbyt duże i nie zostaną wysłane</translation>
    </message>
</context>
<context>
    <name>SizeLimitsLabel</name>
    <message>
        <source>File limits for %1</source>
        <translation>Limity plików w %1</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>do</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Obrazy</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Wideo</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Inne pliki</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>Obowiązują limity rozmiaru plików</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Dowiedz się więcej</translation>
    </message>
</context>
<context>
    <name>SmsActionsMenu</name>
    <message>
        <source>No vistrel info</source>
        <translation>Brak danych Vistrel</translation>
    </message>
</context>
<context>
    <name>SmsChatHost</name>
    <message>
        <source>Retry</source>
        <translation>Ponów</translation>
    </message>
</context>
<context>
    <name>SmsDialogPicker</name>
    <message>
        <source>Choose SMS dialog</source>
        <translation>Wybierz dialog SMS</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Ty:</translation>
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
    <name>SmsNumberSheet</name>
    <message>
        <source>Send SMS from number:</source>
        <translation>Wyślij SMS z numeru:</translation>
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
    <name>StrHelper</name>
    <message>
        <source>Waiting</source>
        <translation>Oczekiwanie</translation>
    </message>
</context>
<context>
    <name>SystemSettingsViewWidget</name>
    <message>
        <source>Permission center</source>
        <translation>Centrum uprawnień</translation>
    </message>
</context>
<context>
    <name>TVYDropRegion</name>
    <message>
        <source>Drop files here</source>
        <translation>Upuść pliki tutaj</translation>
    </message>
</context>
<context>
    <name>TemplatesSheet</name>
    <message>
        <source>Close</source>
        <translation>Zamknij</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Szablony odpowiedzi</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Wszystkie</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Telvoy section</source>
        <translation>Szablony to szybkie odpowiedzi do komunikacji z klientami. Obecnie nie zostały dodane. Aby je włączyć, utwórz je na swoim koncie osobistym w sekcji Telvoy</translation>
    </message>
</context>
<context>
    <name>TileAddButton</name>
    <message>
        <source>Add to existing</source>
        <translation>Dodaj do istniejącego</translation>
    </message>
</context>
<context>
    <name>TileCallButton</name>
    <message>
        <source>Call</source>
        <translation>Zadzwoń</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Osiągnięto maksymalną liczbę aktywnych połączeń</translation>
    </message>
</context>
<context>
    <name>TileTransferButton</name>
    <message>
        <source>Transfer call</source>
        <translation>Przekaż połączenie</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Przekazanie do </translation>
    </message>
</context>
<context>
    <name>TileTransferDialogButton</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Przekaż dialog</translation>
    </message>
</context>
<context>
    <name>TransferCallSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Przekaż połączenie</translation>
    </message>
</context>
<context>
    <name>TransferDialogSheet</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Przekaż dialog</translation>
    </message>
</context>
<context>
    <name>TransformerHelper</name>
    <message>
        <source>Less than minute ago</source>
        <translation>Mniej niż minutę temu</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Mniej niż godzinę temu</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Mniej niż dzień temu</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Mniej niż tydzień temu</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
</context>
<context>
    <name>TwoColumns</name>
    <message>
        <source>Visits</source>
        <translation>Wizyty</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Słowo kluczowe</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Strona odsyłająca</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Kampania</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Źródło</translation>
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
        <translation>Aktualizacja nie powiodła się!</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Wymagana aktualizacja!</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Dostępna jest nowa wersja</translation>
    </message>
    <message>
        <source>Failed to download update. Please try again</source>
        <translation>Nie udało się pobrać aktualizacji. Spróbuj ponownie</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>Aplikacja jest nieaktualna. Zaktualizuj ją do najnowszej wersji, aby dalej z niej korzystać</translation>
    </message>
    <message>
        <source>Update the app for better performance and new features</source>
        <translation>Zaktualizuj aplikację, aby działała lepiej i zyskała nowe funkcje</translation>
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
        <source>Download</source>
        <translation>Pobierz</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Pobieranie aktualizacji…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Anuluj</translation>
    </message>
    <message>
        <source>Download from website</source>
        <translation>Pobierz ze strony</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Później</translation>
    </message>
</context>
<context>
    <name>VistrelAllSessions</name>
    <message>
        <source>All sessions</source>
        <translation>Wszystkie sesje</translation>
    </message>
</context>
<context>
    <name>VistrelCurrentPage</name>
    <message>
        <source>Last page not available</source>
        <translation>Ostatnia strona niedostępna</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Teraz</translation>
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
        <translation>Brak danych</translation>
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
    <name>VistrelInfoTVYView</name>
    <message>
        <source>Could not launch </source>
        <translation>Nie można otworzyć </translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>Brak danych Vistrel</translation>
    </message>
    <message>
        <source>calls</source>
        <translation>połączeń</translation>
    </message>
    <message>
        <source>for</source>
        <translation>w ciągu</translation>
    </message>
    <message>
        <source>days</source>
        <translation>dni</translation>
    </message>
</context>
<context>
    <name>VistrelNoPeriodData</name>
    <message>
        <source>No data found for selected period</source>
        <translation>Brak danych za wybrany okres</translation>
    </message>
</context>
<context>
    <name>VistrelSessionAge</name>
    <message>
        <source>More than week ago</source>
        <translation>Ponad tydzień temu</translation>
    </message>
</context>
<context>
    <name>VistrelSessionList</name>
    <message>
        <source>from</source>
        <translation>od</translation>
    </message>
    <message>
        <source>to:</source>
        <translation>do:</translation>
    </message>
    <message>
        <source>Call card</source>
        <translation>Karta połączenia</translation>
    </message>
</context>
<context>
    <name>VistrelSettingsView</name>
    <message>
        <source>Vistrel settings</source>
        <translation>Ustawienia Vistrel</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Okres w dniach</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Sesje w okresie</translation>
    </message>
    <message>
        <source>Information to be displayed in Kelvora Vistrel</source>
        <translation>Informacje wyświetlane w Kelvora Vistrel</translation>
    </message>
    <message>
        <source>Section &quot;Summary&quot;</source>
        <translation>Sekcja „Podsumowanie”</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>Wszystkie sesje w okresie</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>5 najpopularniejszych stron w okresie</translation>
    </message>
</context>
<context>
    <name>VistrelTopPages</name>
    <message>
        <source>Top 5 visited pages</source>
        <translation>5 najczęściej odwiedzanych stron</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Połączenie przychodzące od</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Nieznany</translation>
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

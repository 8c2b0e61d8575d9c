<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg" sourcelanguage="en">
<context>
    <name>AccompanyingMessageDialog</name>
    <message>
        <source>Accompanying message</source>
        <translation>Придружаващо съобщение</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Добавете бележка за {toManagerFio}, който поема диалога:</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Въведете текста</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Изпрати</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
</context>
<context>
    <name>AttachmentsType</name>
    <message>
        <source>Gallery</source>
        <translation>Галерия</translation>
    </message>
    <message>
        <source>file</source>
        <translation>файл</translation>
    </message>
    <message>
        <source>Templates</source>
        <translation>Шаблони</translation>
    </message>
</context>
<context>
    <name>AutoAnswerSettingsView</name>
    <message>
        <source>Auto answer</source>
        <translation>Автоматичен отговор</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включване</translation>
    </message>
    <message>
        <source>Auto answer delay in seconds</source>
        <translation>Забавяне на автоматичния отговор в секунди</translation>
    </message>
    <message>
        <source>timeout_between_calls_in_seconds</source>
        <translation>Пауза между обажданията в секунди</translation>
    </message>
</context>
<context>
    <name>CallHistoryList</name>
    <message>
        <source>Info</source>
        <translation>Подробности</translation>
    </message>
</context>
<context>
    <name>CallHistoryView</name>
    <message>
        <source>All calls</source>
        <translation>Всички обаждания</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Пропуснати</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>Списъкът с обаждания е празен. Направете или приемете първото обаждане.</translation>
    </message>
    <message>
        <source>All missed</source>
        <translation>Всички пропуснати</translation>
    </message>
    <message>
        <source>My calls only</source>
        <translation>Само моите обаждания</translation>
    </message>
    <message>
        <source>You do not have any missed call that would be ignored. Your employees are working great :)</source>
        <translation>Нямате нито едно пропуснато обаждане, останало без внимание. Служителите ви работят чудесно :)</translation>
    </message>
    <message>
        <source>There are no calls analyzed by AI Voice Agent yet</source>
        <translation>AI Voice Agent все още не е анализирал нито едно обаждане</translation>
    </message>
</context>
<context>
    <name>CallsGroupingHelper</name>
    <message>
        <source>Yesterday</source>
        <translation>Вчера</translation>
    </message>
</context>
<context>
    <name>ChatListService</name>
    <message>
        <source>Unsupported file format</source>
        <translation>Неподдържан файлов формат</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Файлът е твърде голям</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Грешка при отваряне на файла</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Файлът вече е зареден или времето изтече</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестна грешка</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Неуспешно</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обработка</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Изтегляне</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Изтегли</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Отвори</translation>
    </message>
    <message>
        <source>Dialog was automatically closed due to no response from the client</source>
        <translation>Диалогът беше затворен автоматично, защото клиентът не отговори</translation>
    </message>
</context>
<context>
    <name>ChatMediaTile</name>
    <message>
        <source>Error</source>
        <translation>Грешка</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обработка</translation>
    </message>
</context>
<context>
    <name>ChatView</name>
    <message>
        <source>Write message</source>
        <translation>Напишете съобщение</translation>
    </message>
    <message>
        <source>Open link?</source>
        <translation>Да се отвори ли връзката?</translation>
    </message>
</context>
<context>
    <name>ClientContactType</name>
    <message>
        <source>Enter phone number</source>
        <translation>Въведете телефонен номер</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Въведете имейл адрес</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Въведете данни за месинджър</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Въведете име</translation>
    </message>
    <message>
        <source>You can add up to 5 numbers to the contact</source>
        <translation>Можете да добавите до 5 номера към контакта</translation>
    </message>
    <message>
        <source>You can add up to 5 emails to the contact</source>
        <translation>Можете да добавите до 5 имейла към контакта</translation>
    </message>
    <message>
        <source>You can add up to 5 messenger links to the contact</source>
        <translation>Можете да добавите до 5 връзки към месинджъри към контакта</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Добавяне на номер</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Добавяне на имейл</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Добавяне на месинджър</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номерът е копиран в клипборда</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>Имейлът е копиран в клипборда</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Връзката е копирана в клипборда</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Контактът е копиран в клипборда</translation>
    </message>
</context>
<context>
    <name>ClientRow</name>
    <message>
        <source>Info</source>
        <translation>Инфо</translation>
    </message>
    <message>
        <source>Edit 
contact</source>
        <translation>Редакция
на контакт</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Съобщение</translation>
    </message>
    <message>
        <source>Vistrel
info</source>
        <translation>Vistrel
инфо</translation>
    </message>
    <message>
        <source>Vistrel is
empty</source>
        <translation>Vistrel
е празен</translation>
    </message>
</context>
<context>
    <name>ClientsTab</name>
    <message>
        <source>The list of clients is empty. Add the client to your Kelvora project or contact the administrator.</source>
        <translation>Списъкът с клиенти е празен. Добавете клиента към своя проект в Kelvora или се свържете с администратора.</translation>
    </message>
</context>
<context>
    <name>ContactBookSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Прехвърляне на обаждане</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Ново обаждане</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Изберете контакт</translation>
    </message>
</context>
<context>
    <name>ContactBookView</name>
    <message>
        <source>Clients</source>
        <translation>Клиенти</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Служители</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Отдели</translation>
    </message>
</context>
<context>
    <name>ContactPageClientActionView</name>
    <message>
        <source>Enter name</source>
        <translation>Въведете име</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Запазване на контакта</translation>
    </message>
    <message>
        <source>Can&apos;t be blank</source>
        <translation>Полето не може да е празно</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Стойността е твърде кратка</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Невалиден формат</translation>
    </message>
</context>
<context>
    <name>ContactPageClientView</name>
    <message>
        <source>Contact has no number</source>
        <translation>Контактът няма номер</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнахте максималния брой активни разговори</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редактиране на контакт</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Изтриване на контакт</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Изпращане на SMS</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Обаждане</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>Няма данни от Vistrel</translation>
    </message>
    <message>
        <source>work</source>
        <translation>служебен</translation>
    </message>
</context>
<context>
    <name>ContactPageField</name>
    <message>
        <source>Full name</source>
        <translation>Пълно име</translation>
    </message>
    <message>
        <source>work</source>
        <translation>служебен</translation>
    </message>
</context>
<context>
    <name>ContactPageView</name>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнахте максималния брой активни разговори</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номерът е копиран в клипборда</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>Имейлът е копиран в клипборда</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
    </message>
</context>
<context>
    <name>CoreBloc</name>
    <message>
        <source>Auto answer for calls enabled</source>
        <translation>Автоматичният отговор на обаждания е включен</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Уважаеми мениджър</translation>
    </message>
    <message>
        <source>Due to prolonged connection loss, you have been switched to Do Not Disturb</source>
        <translation>Поради продължителна загуба на връзка сте превключени в режим „Не безпокойте“</translation>
    </message>
    <message>
        <source>Status changed</source>
        <translation>Статусът е променен</translation>
    </message>
    <message>
        <source>Status synced with Intercom</source>
        <translation>Статусът е синхронизиран с Intercom</translation>
    </message>
    <message>
        <source>Your status could not be sent. Retrying…</source>
        <translation>Статусът ви не можа да бъде изпратен. Опитваме отново…</translation>
    </message>
    <message>
        <source>Your status was changed automatically</source>
        <translation>Вашият статус е променен автоматично</translation>
    </message>
    <message>
        <source>Your status was changed by administrator</source>
        <translation>Вашият статус е променен от администратор</translation>
    </message>
    <message>
        <source>AI Voice Agent finished the conversation with the client</source>
        <translation>Гласовият AI агент приключи разговора с клиента</translation>
    </message>
    <message>
        <source>New dialog in queue</source>
        <translation>Нов диалог в опашката</translation>
    </message>
    <message>
        <source>New message from </source>
        <translation>Ново съобщение от </translation>
    </message>
    <message>
        <source>The client has shared their contact details</source>
        <translation>Клиентът сподели данните си за контакт</translation>
    </message>
    <message>
        <source>{managerName} transferred a dialog to you</source>
        <translation>{managerName} ви прехвърли диалог</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Налична е по-нова версия</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>Има по-нова версия, достъпна за изтегляне</translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Аудио изходът ви е сменен на</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Микрофонът ви е сменен на</translation>
    </message>
    <message>
        <source>Call answered</source>
        <translation>Обаждането е прието</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Обаждането е прекратено</translation>
    </message>
</context>
<context>
    <name>CoreCloseAppDialogView</name>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Затварянето на приложението ще прекрати всички текущи разговори и няма да получавате нови обаждания. Сигурни ли сте?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Не</translation>
    </message>
</context>
<context>
    <name>CrmEntityChip</name>
    <message>
        <source>Lead</source>
        <translation>Лийд</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Сделка</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
    </message>
</context>
<context>
    <name>CRMEntityType</name>
    <message>
        <source>Lead</source>
        <translation>Лийд</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Сделка</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
</context>
<context>
    <name>DeleteKey</name>
    <message>
        <source>Delete symbol</source>
        <translation>Изтриване на символ</translation>
    </message>
</context>
<context>
    <name>DepartmentsTab</name>
    <message>
        <source>This list of departments is empty. Add the department to your Kelvora project or contact the administrator.</source>
        <translation>Списъкът с отдели е празен. Добавете отдела към своя проект в Kelvora или се свържете с администратора.</translation>
    </message>
</context>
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
    <name>DialerView</name>
    <message>
        <source>Please fill phone number</source>
        <translation>Моля, въведете телефонен номер</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнат е максималният брой активни разговори</translation>
    </message>
    <message>
        <source>Enter recipient&apos;s number</source>
        <translation>Въведете номера на получателя</translation>
    </message>
    <message>
        <source>Enter full recipient&apos;s number</source>
        <translation>Въведете пълния номер на получателя</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набиране</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Наберете телефонен номер</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Изпращане на SMS</translation>
    </message>
</context>
<context>
    <name>DirectionField</name>
    <message>
        <source>Delete</source>
        <translation>Изтриване</translation>
    </message>
</context>
<context>
    <name>EmojiView</name>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>Няма скорошни</translation>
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
        <translation>ВЪНШЕН SIP</translation>
    </message>
    <message>
        <source>PHONE</source>
        <translation>ТЕЛЕФОН</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>НЕИЗВЕСТНО</translation>
    </message>
</context>
<context>
    <name>EmployeeRow</name>
    <message>
        <source>It's you</source>
        <translation>Това сте вие</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Вътр. номер</translation>
    </message>
</context>
<context>
    <name>EmployeesTab</name>
    <message>
        <source>This list of employees is empty. Add the employee to your Kelvora project or contact the administrator.</source>
        <translation>Списъкът със служители е празен. Добавете служителя към своя проект в Kelvora или се свържете с администратора.</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>На линия</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>Без отдел</translation>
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
    <name>MessengerDialog</name>
    <message>
        <source>This is not text message</source>
        <translation>Това не е текстово съобщение</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Съобщението не беше изпратено</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatEvent</name>
    <message>
        <source>System</source>
        <translation>Система</translation>
    </message>
    <message>
        <source>{name} took the dialog from the queue</source>
        <translation>Диалогът е поет от опашката: {name}</translation>
    </message>
    <message>
        <source>{name} closed the dialog</source>
        <translation>Диалогът е затворен: {name}</translation>
    </message>
    <message>
        <source>The dialog was closed automatically</source>
        <translation>Диалогът е затворен автоматично</translation>
    </message>
    <message>
        <source>{name} reopened the dialog</source>
        <translation>Диалогът е отворен отново: {name}</translation>
    </message>
    <message>
        <source>{name} transferred the dialog to {targetName}</source>
        <translation>Диалогът е прехвърлен: {name} → {targetName}</translation>
    </message>
</context>
<context>
    <name>MessengerIntegrations</name>
    <message>
        <source>MB</source>
        <translation>МБ</translation>
    </message>
    <message>
        <source>Select up to {limit} files: images up to {imageSize}, other files up to {fileSize}</source>
        <translation>Изберете до {limit} файла: изображения до {imageSize}, други файлове до {fileSize}</translation>
    </message>
    <message>
        <source>Select up to {limit} files: images up to {imageSize}, videos up to {videoSize}, other files up to {fileSize}</source>
        <translation>Изберете до {limit} файла: изображения до {imageSize}, видеа до {videoSize}, други файлове до {fileSize}</translation>
    </message>
</context>
<context>
    <name>PowerDialerSettingsView</name>
    <message>
        <source>Power Dialer settings</source>
        <translation>Настройки на автоматичното набиране</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Пауза между обажданията в секунди</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Продължителност на набирането в секунди</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Отхвърляне на входящите обаждания, докато автоматичното набиране работи</translation>
    </message>
</context>
<context>
    <name>PowerDialerView</name>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Автоматично набиране — изчакване...</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Автоматично набиране — пауза</translation>
    </message>
    <message>
        <source>Power Dialer</source>
        <translation>Автоматично набиране</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестна грешка</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Следващо обаждане след: </translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Стартиране на автоматичното набиране</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Следващо обаждане</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Пауза на автоматичното набиране</translation>
    </message>
</context>
<context>
    <name>RemoveContactDialog</name>
    <message>
        <source>Delete contact?</source>
        <translation>Да се изтрие ли контактът?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Не</translation>
    </message>
</context>
<context>
    <name>SettingsPage</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
</context>
<context>
    <name>SettingsView</name>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>VoIP settings</source>
        <translation>Настройки на VoIP</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Автоматичен отговор</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Управлява се от администратора</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Настройки на автоматичното набиране</translation>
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
    <message>
        <source>Line registered</source>
        <translation>Линията е регистрирана</translation>
    </message>
    <message>
        <source>Line not registered</source>
        <translation>Линията не е регистрирана</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Контакти</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Налична е нова версия</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Изтегляне на актуализацията…</translation>
    </message>
    <message>
        <source>Update failed!</source>
        <translation>Актуализацията е неуспешна!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Изтегли</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Опитай отново</translation>
    </message>
    <message>
        <source>Install and restart</source>
        <translation>Инсталирай и рестартирай</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Въведете телефонен номер</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добавяне към съществуващ</translation>
    </message>
    <message>
        <source>History</source>
        <translation>История</translation>
    </message>
</context>
<context>
    <name>SimplePage</name>
    <message>
        <source>Transfer to</source>
        <translation>Прехвърляне към</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Ново обаждане</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Информация за контакта</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Създаване на контакт</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редактиране на контакт</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Изпращане на SMS</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
</context>
<context>
    <name>SmsInputLabel</name>
    <message>
        <source>6 SMS max.</source>
        <translation>Най-много 6 SMS.</translation>
    </message>
</context>
<context>
    <name>StatusData</name>
    <message>
        <source>Online</source>
        <translation>На линия</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Извън линия</translation>
    </message>
    <message>
        <source>Speaking</source>
        <translation>В разговор</translation>
    </message>
    <message>
        <source>Probably online</source>
        <translation>Вероятно на линия</translation>
    </message>
</context>
<context>
    <name>VistrelInfoCRMView</name>
    <message>
        <source>Lead</source>
        <translation>Лийд</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Сделка</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Опитай отново</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Входящо обаждане от</translation>
    </message>
</context>
<context>
    <name>VoIPSettingsView</name>
    <message>
        <source>VoIP settings</source>
        <translation>Настройки на VoIP</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>Адресът на STUN сървъра е твърде кратък</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>Адресът на STUN сървъра е твърде дълъг</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>Адресът на STUN сървъра е в грешен формат</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Управление на обажданията</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Отхвърляне на входящите обаждания по време на разговор</translation>
    </message>
    <message>
        <source>Accept callbacks in DND status</source>
        <translation>Приемане на обратни обаждания в статус „Не безпокойте“</translation>
    </message>
    <message>
        <source>Allows receiving calls via API Callback in &quot;Do Not Disturb&quot; status. Regular incoming calls will be rejected.</source>
        <translation>Позволява приемане на обаждания чрез API Callback в статус „Не безпокойте“. Обикновените входящи обаждания ще бъдат отхвърляни.</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Настройки на връзката</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>STUN сървър</translation>
    </message>
    <message>
        <source>Provide custom STUN server like %1</source>
        <translation>Въведете собствен STUN сървър, например %1</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are %1 and %2. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>Адресите на STUN сървърите по подразбиране са %1 и %2. За да използвате собствен STUN сървър с най-висок приоритет, въведете адреса му в полето.</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Приложи сега</translation>
    </message>
    <message>
        <source>TURN settings</source>
        <translation>Настройки на TURN</translation>
    </message>
    <message>
        <source>Use TURN</source>
        <translation>Използване на TURN</translation>
    </message>
    <message>
        <source>Detect automatically</source>
        <translation>Автоматично откриване</translation>
    </message>
    <message>
        <source>The app tests available servers and picks the best connection for you. Works well for most users</source>
        <translation>Приложението проверява наличните сървъри и избира най-добрата връзка за вас. Подходящо за повечето потребители</translation>
    </message>
    <message>
        <source>Select country manually</source>
        <translation>Ръчен избор на държава</translation>
    </message>
    <message>
        <source>Server selection</source>
        <translation>Избор на сървър</translation>
    </message>
    <message>
        <source>TURN mode</source>
        <translation>Режим на TURN</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Всички</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Препредаване</translation>
    </message>
    <message>
        <source>TURN server helps establish connections when direct peer-to-peer connection is not possible. &quot;All&quot; mode uses TURN as fallback, &quot;Relay&quot; mode forces all traffic through TURN server.</source>
        <translation>TURN сървърът помага да се установи връзка, когато пряка връзка между участниците не е възможна. Режимът „Всички“ използва TURN като резервен вариант, а режимът „Препредаване“ пренасочва целия трафик през TURN сървъра.</translation>
    </message>
    <message>
        <source>Audio processing</source>
        <translation>Обработка на звука</translation>
    </message>
    <message>
        <source>Auto Gain Control</source>
        <translation>Автоматично регулиране на усилването</translation>
    </message>
    <message>
        <source>Noise suppression</source>
        <translation>Потискане на шума</translation>
    </message>
    <message>
        <source>Echo cancellation</source>
        <translation>Потискане на ехото</translation>
    </message>
    <message>
        <source>Changes apply to the next call. Disable Auto Gain Control if microphone volume is too loud or clipping.</source>
        <translation>Промените се прилагат от следващото обаждане. Изключете автоматичното регулиране на усилването, ако микрофонът звучи твърде силно или с изкривявания.</translation>
    </message>
</context>
<context>
    <name>WhatsAppDeliveryErrorType</name>
    <message>
        <source>The message was not delivered: WhatsApp lets you write only within 24 hours of the client&apos;s last message</source>
        <translation>Съобщението не е доставено: в WhatsApp можете да пишете на клиента само до 24 часа след последното му съобщение</translation>
    </message>
    <message>
        <source>The message was not delivered: the WhatsApp account is blocked</source>
        <translation>Съобщението не е доставено: акаунтът в WhatsApp е блокиран</translation>
    </message>
    <message>
        <source>The message was not delivered</source>
        <translation>Съобщението не е доставено</translation>
    </message>
</context>
</TS>

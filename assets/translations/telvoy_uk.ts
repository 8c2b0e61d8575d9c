<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="en">
<context>
    <name>AccompanyingMessageDialog</name>
    <message>
        <source>Accompanying message</source>
        <translation>Супровідне повідомлення</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Додайте повідомлення для {toManagerFio}, який прийме діалог:</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Введіть текст</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Надіслати</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
</context>
<context>
    <name>AttachmentsType</name>
    <message>
        <source>Gallery</source>
        <translation>Галерея</translation>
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
        <translation>Автовідповідь</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Увімкнути</translation>
    </message>
    <message>
        <source>Auto answer delay in seconds</source>
        <translation>Затримка автовідповіді в секундах</translation>
    </message>
    <message>
        <source>timeout_between_calls_in_seconds</source>
        <translation>Пауза між дзвінками в секундах</translation>
    </message>
</context>
<context>
    <name>CallHistoryList</name>
    <message>
        <source>Info</source>
        <translation>Докладніше</translation>
    </message>
</context>
<context>
    <name>CallHistoryView</name>
    <message>
        <source>All calls</source>
        <translation>Усі дзвінки</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Пропущені</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>Список дзвінків порожній. Зателефонуйте або прийміть перший дзвінок.</translation>
    </message>
    <message>
        <source>All missed</source>
        <translation>Усі пропущені</translation>
    </message>
    <message>
        <source>My calls only</source>
        <translation>Лише мої дзвінки</translation>
    </message>
    <message>
        <source>You do not have any missed call that would be ignored. Your employees are working great :)</source>
        <translation>У вас немає жодного пропущеного дзвінка, що залишився без уваги. Ваші співробітники працюють чудово :)</translation>
    </message>
    <message>
        <source>There are no calls analyzed by AI Voice Agent yet</source>
        <translation>AI Voice Agent ще не проаналізував жодного дзвінка</translation>
    </message>
</context>
<context>
    <name>CallsGroupingHelper</name>
    <message>
        <source>Yesterday</source>
        <translation>Учора</translation>
    </message>
</context>
<context>
    <name>ChatListService</name>
    <message>
        <source>Unsupported file format</source>
        <translation>Непідтримуваний формат файлу</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Файл завеликий</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Помилка відкриття файлу</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Файл уже завантажено або час очікування минув</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Невідома помилка</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обробка</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Завантаження</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Завантажити</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Dialog was automatically closed due to no response from the client</source>
        <translation>Діалог автоматично закрито: клієнт не відповів</translation>
    </message>
</context>
<context>
    <name>ChatMediaTile</name>
    <message>
        <source>Error</source>
        <translation>Помилка</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обробка</translation>
    </message>
</context>
<context>
    <name>ChatView</name>
    <message>
        <source>Write message</source>
        <translation>Напишіть повідомлення</translation>
    </message>
    <message>
        <source>Open link?</source>
        <translation>Відкрити посилання?</translation>
    </message>
</context>
<context>
    <name>ClientContactType</name>
    <message>
        <source>Enter phone number</source>
        <translation>Введіть номер телефону</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Введіть адресу електронної пошти</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Введіть дані месенджера</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Введіть ім’я</translation>
    </message>
    <message>
        <source>You can add up to 5 numbers to the contact</source>
        <translation>До контакту можна додати не більше 5 номерів</translation>
    </message>
    <message>
        <source>You can add up to 5 emails to the contact</source>
        <translation>До контакту можна додати не більше 5 адрес електронної пошти</translation>
    </message>
    <message>
        <source>You can add up to 5 messenger links to the contact</source>
        <translation>До контакту можна додати не більше 5 посилань на месенджери</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Додати номер</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Додати e-mail</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Додати месенджер</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>E-mail скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Посилання скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Контакт скопійовано в буфер обміну</translation>
    </message>
</context>
<context>
    <name>ClientRow</name>
    <message>
        <source>Info</source>
        <translation>Інфо</translation>
    </message>
    <message>
        <source>Edit 
contact</source>
        <translation>Змінити
контакт</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Повідомлення</translation>
    </message>
    <message>
        <source>Vistrel
info</source>
        <translation>Vistrel
інфо</translation>
    </message>
    <message>
        <source>Vistrel is
empty</source>
        <translation>Vistrel
порожній</translation>
    </message>
</context>
<context>
    <name>ClientsTab</name>
    <message>
        <source>The list of clients is empty. Add the client to your Kelvora project or contact the administrator.</source>
        <translation>Список клієнтів порожній. Додайте клієнта до свого проєкту Kelvora або зверніться до адміністратора.</translation>
    </message>
</context>
<context>
    <name>ContactBookSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Переадресувати дзвінок</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Новий дзвінок</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Виберіть контакт</translation>
    </message>
</context>
<context>
    <name>ContactBookView</name>
    <message>
        <source>Clients</source>
        <translation>Клієнти</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Співробітники</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Відділи</translation>
    </message>
</context>
<context>
    <name>ContactPageClientActionView</name>
    <message>
        <source>Enter name</source>
        <translation>Введіть ім’я</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Зберегти контакт</translation>
    </message>
    <message>
        <source>Can&apos;t be blank</source>
        <translation>Поле не може бути порожнім</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Занадто коротке значення</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Неправильний формат</translation>
    </message>
</context>
<context>
    <name>ContactPageClientView</name>
    <message>
        <source>Contact has no number</source>
        <translation>У контакту немає номера</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Досягнуто максимальної кількості активних дзвінків</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редагувати контакт</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Видалити контакт</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Надіслати SMS</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Зателефонувати</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel інфо</translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>Немає даних Vistrel</translation>
    </message>
    <message>
        <source>work</source>
        <translation>робочий</translation>
    </message>
</context>
<context>
    <name>ContactPageField</name>
    <message>
        <source>Full name</source>
        <translation>Повне ім’я</translation>
    </message>
    <message>
        <source>work</source>
        <translation>робочий</translation>
    </message>
</context>
<context>
    <name>ContactPageView</name>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Досягнуто максимальної кількості активних дзвінків</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>E-mail скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
    </message>
</context>
<context>
    <name>CoreBloc</name>
    <message>
        <source>Auto answer for calls enabled</source>
        <translation>Автовідповідь на дзвінки увімкнено</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Шановний менеджере</translation>
    </message>
    <message>
        <source>Due to prolonged connection loss, you have been switched to Do Not Disturb</source>
        <translation>Через тривалу втрату зв’язку вас переведено в режим «Не турбувати»</translation>
    </message>
    <message>
        <source>Status changed</source>
        <translation>Статус змінено</translation>
    </message>
    <message>
        <source>Status synced with Intercom</source>
        <translation>Статус синхронізовано з Intercom</translation>
    </message>
    <message>
        <source>Your status could not be sent. Retrying…</source>
        <translation>Не вдалося надіслати ваш статус. Повторюємо…</translation>
    </message>
    <message>
        <source>Your status was changed automatically</source>
        <translation>Ваш статус змінено автоматично</translation>
    </message>
    <message>
        <source>Your status was changed by administrator</source>
        <translation>Ваш статус змінив адміністратор</translation>
    </message>
    <message>
        <source>AI Voice Agent finished the conversation with the client</source>
        <translation>ШІ-голосовий агент завершив розмову з клієнтом</translation>
    </message>
    <message>
        <source>New dialog in queue</source>
        <translation>Новий діалог у черзі</translation>
    </message>
    <message>
        <source>New message from </source>
        <translation>Нове повідомлення від </translation>
    </message>
    <message>
        <source>The client has shared their contact details</source>
        <translation>Клієнт поділився своїми контактними даними</translation>
    </message>
    <message>
        <source>{managerName} transferred a dialog to you</source>
        <translation>{managerName} передав(ла) вам діалог</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Доступна новіша версія</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>Для завантаження доступна новіша версія</translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Ваш пристрій виведення звуку змінено на</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Ваш мікрофон змінено на</translation>
    </message>
    <message>
        <source>Call answered</source>
        <translation>Дзвінок прийнято</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Дзвінок завершено</translation>
    </message>
</context>
<context>
    <name>CoreCloseAppDialogView</name>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Закриття застосунку завершить усі поточні дзвінки, і ви перестанете отримувати нові. Ви впевнені?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Так</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
    </message>
</context>
<context>
    <name>CrmEntityChip</name>
    <message>
        <source>Lead</source>
        <translation>Лід</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Угода</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
    </message>
</context>
<context>
    <name>CRMEntityType</name>
    <message>
        <source>Lead</source>
        <translation>Лід</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Угода</translation>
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
        <translation>Видалити символ</translation>
    </message>
</context>
<context>
    <name>DepartmentsTab</name>
    <message>
        <source>This list of departments is empty. Add the department to your Kelvora project or contact the administrator.</source>
        <translation>Список відділів порожній. Додайте відділ до свого проєкту Kelvora або зверніться до адміністратора.</translation>
    </message>
</context>
<context>
    <name>DesktopNotificationsManager</name>
    <message>
        <source>Accept</source>
        <translation>Прийняти</translation>
    </message>
    <message>
        <source>Decline</source>
        <translation>Відхилити</translation>
    </message>
</context>
<context>
    <name>DialerView</name>
    <message>
        <source>Please fill phone number</source>
        <translation>Будь ласка, введіть номер телефону</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Досягнуто максимальної кількості активних дзвінків</translation>
    </message>
    <message>
        <source>Enter recipient&apos;s number</source>
        <translation>Введіть номер одержувача</translation>
    </message>
    <message>
        <source>Enter full recipient&apos;s number</source>
        <translation>Введіть повний номер одержувача</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набір номера</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Наберіть номер телефону</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Надіслати SMS</translation>
    </message>
</context>
<context>
    <name>DirectionField</name>
    <message>
        <source>Delete</source>
        <translation>Видалити</translation>
    </message>
</context>
<context>
    <name>EmojiView</name>
    <message>
        <source>Search</source>
        <translation>Пошук</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>Немає недавніх</translation>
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
        <translation>ЗОВНІШНІЙ SIP</translation>
    </message>
    <message>
        <source>PHONE</source>
        <translation>ТЕЛЕФОН</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>НЕВІДОМО</translation>
    </message>
</context>
<context>
    <name>EmployeeRow</name>
    <message>
        <source>It's you</source>
        <translation>Це ви</translation>
    </message>
    <message>
        <source>Ext. number</source>
        <translation>Внутр. номер</translation>
    </message>
</context>
<context>
    <name>EmployeesTab</name>
    <message>
        <source>This list of employees is empty. Add the employee to your Kelvora project or contact the administrator.</source>
        <translation>Список співробітників порожній. Додайте співробітника до свого проєкту Kelvora або зверніться до адміністратора.</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>У мережі</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>Без відділу</translation>
    </message>
</context>
<context>
    <name>LoginView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Помилка автентифікації</translation>
    </message>
    <message>
        <source>Authentication in progress</source>
        <translation>Виконується вхід</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>Ім’я користувача</translation>
    </message>
    <message>
        <source>SIP account name / Email</source>
        <translation>Ім’я SIP-акаунта / Email</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Forgot your password?</source>
        <translation>Забули пароль?</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Увійти</translation>
    </message>
    <message>
        <source>Sign in with</source>
        <translation>Увійти через</translation>
    </message>
</context>
<context>
    <name>AccountSelectView</name>
    <message>
        <source>Authentication failure</source>
        <translation>Помилка автентифікації</translation>
    </message>
    <message>
        <source>Select SIP account:</source>
        <translation>Виберіть SIP-акаунт:</translation>
    </message>
    <message>
        <source>No sip accounts</source>
        <translation>Немає SIP-акаунтів</translation>
    </message>
</context>
<context>
    <name>MessengerDialog</name>
    <message>
        <source>This is not text message</source>
        <translation>Це не текстове повідомлення</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Не вдалося надіслати повідомлення</translation>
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
        <translation>Діалог взято з черги: {name}</translation>
    </message>
    <message>
        <source>{name} closed the dialog</source>
        <translation>Діалог закрито: {name}</translation>
    </message>
    <message>
        <source>The dialog was closed automatically</source>
        <translation>Діалог закрито автоматично</translation>
    </message>
    <message>
        <source>{name} reopened the dialog</source>
        <translation>Діалог знову відкрито: {name}</translation>
    </message>
    <message>
        <source>{name} transferred the dialog to {targetName}</source>
        <translation>Діалог передано: {name} → {targetName}</translation>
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
        <translation>Виберіть до {limit} файлів: зображення до {imageSize}, інші файли до {fileSize}</translation>
    </message>
    <message>
        <source>Select up to {limit} files: images up to {imageSize}, videos up to {videoSize}, other files up to {fileSize}</source>
        <translation>Виберіть до {limit} файлів: зображення до {imageSize}, відео до {videoSize}, інші файли до {fileSize}</translation>
    </message>
</context>
<context>
    <name>PowerDialerSettingsView</name>
    <message>
        <source>Power Dialer settings</source>
        <translation>Налаштування автообдзвону</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Пауза між дзвінками в секундах</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Тривалість дозвону в секундах</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Відхиляти вхідні дзвінки під час автообдзвону</translation>
    </message>
</context>
<context>
    <name>PowerDialerView</name>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Автообдзвін — очікування...</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Автообдзвін — пауза</translation>
    </message>
    <message>
        <source>Power Dialer</source>
        <translation>Автообдзвін</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Невідома помилка</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Наступний дзвінок через: </translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Запустити автообдзвін</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Наступний дзвінок</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Призупинити автообдзвін</translation>
    </message>
</context>
<context>
    <name>RemoveContactDialog</name>
    <message>
        <source>Delete contact?</source>
        <translation>Видалити контакт?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Так</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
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
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>VoIP settings</source>
        <translation>Налаштування VoIP</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Автовідповідь</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Керується адміністратором</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Налаштування автообдзвону</translation>
    </message>
</context>
<context>
    <name>Shell</name>
    <message>
        <source>Your SIP account is logged in from another device. If it wasn’t you, contact </source>
        <translation>У ваш SIP-акаунт увійшли з іншого пристрою. Якщо це були не ви, зверніться до </translation>
    </message>
    <message>
        <source>support.</source>
        <translation>служби підтримки.</translation>
    </message>
    <message>
        <source>Listen in to the call?</source>
        <translation>Прослухати дзвінок?</translation>
    </message>
</context>
<context>
    <name>CorePlaceholder</name>
    <message>
        <source>Signed in</source>
        <translation>Вхід виконано</translation>
    </message>
    <message>
        <source>Log out</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>Line registered</source>
        <translation>Лінію зареєстровано</translation>
    </message>
    <message>
        <source>Line not registered</source>
        <translation>Лінію не зареєстровано</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Контакти</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Доступна нова версія</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Завантаження оновлення…</translation>
    </message>
    <message>
        <source>Update failed!</source>
        <translation>Не вдалося оновити!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Завантажити</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Спробувати ще раз</translation>
    </message>
    <message>
        <source>Install and restart</source>
        <translation>Встановити й перезапустити</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Введіть номер телефону</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Додати до наявного</translation>
    </message>
    <message>
        <source>History</source>
        <translation>Історія</translation>
    </message>
</context>
<context>
    <name>SimplePage</name>
    <message>
        <source>Transfer to</source>
        <translation>Переадресувати на</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Новий дзвінок</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Інформація про контакт</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Створити контакт</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редагувати контакт</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Надіслати SMS</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel інфо</translation>
    </message>
</context>
<context>
    <name>SmsInputLabel</name>
    <message>
        <source>6 SMS max.</source>
        <translation>Не більше 6 SMS.</translation>
    </message>
</context>
<context>
    <name>StatusData</name>
    <message>
        <source>Online</source>
        <translation>У мережі</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Не в мережі</translation>
    </message>
    <message>
        <source>Speaking</source>
        <translation>Розмовляє</translation>
    </message>
    <message>
        <source>Probably online</source>
        <translation>Ймовірно в мережі</translation>
    </message>
</context>
<context>
    <name>VistrelInfoCRMView</name>
    <message>
        <source>Lead</source>
        <translation>Лід</translation>
    </message>
    <message>
        <source>Deal</source>
        <translation>Угода</translation>
    </message>
    <message>
        <source>Contact</source>
        <translation>Контакт</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторити</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Вхідний дзвінок від</translation>
    </message>
</context>
<context>
    <name>VoIPSettingsView</name>
    <message>
        <source>VoIP settings</source>
        <translation>Налаштування VoIP</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>Адреса STUN-сервера закоротка</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>Адреса STUN-сервера задовга</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>Неправильний формат адреси STUN-сервера</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Керування дзвінками</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Відхиляти вхідні дзвінки під час розмови</translation>
    </message>
    <message>
        <source>Accept callbacks in DND status</source>
        <translation>Приймати зворотні дзвінки в статусі «Не турбувати»</translation>
    </message>
    <message>
        <source>Allows receiving calls via API Callback in &quot;Do Not Disturb&quot; status. Regular incoming calls will be rejected.</source>
        <translation>Дозволяє приймати дзвінки через API Callback у статусі «Не турбувати». Звичайні вхідні дзвінки буде відхилено.</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Налаштування підключення</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>STUN-сервер</translation>
    </message>
    <message>
        <source>Provide custom STUN server like %1</source>
        <translation>Вкажіть власний STUN-сервер, наприклад %1</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are %1 and %2. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>Адреси STUN-серверів за замовчуванням: %1 і %2. Щоб ваш STUN-сервер використовувався першочергово, введіть його адресу в поле.</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Застосувати зараз</translation>
    </message>
    <message>
        <source>TURN settings</source>
        <translation>Налаштування TURN</translation>
    </message>
    <message>
        <source>Use TURN</source>
        <translation>Використовувати TURN</translation>
    </message>
    <message>
        <source>Detect automatically</source>
        <translation>Визначати автоматично</translation>
    </message>
    <message>
        <source>The app tests available servers and picks the best connection for you. Works well for most users</source>
        <translation>Застосунок перевіряє доступні сервери й обирає для вас найкраще з&apos;єднання. Підходить більшості користувачів</translation>
    </message>
    <message>
        <source>Select country manually</source>
        <translation>Вибрати країну вручну</translation>
    </message>
    <message>
        <source>Server selection</source>
        <translation>Вибір сервера</translation>
    </message>
    <message>
        <source>TURN mode</source>
        <translation>Режим TURN</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Ретранслятор</translation>
    </message>
    <message>
        <source>TURN server helps establish connections when direct peer-to-peer connection is not possible. &quot;All&quot; mode uses TURN as fallback, &quot;Relay&quot; mode forces all traffic through TURN server.</source>
        <translation>TURN-сервер допомагає встановити з&apos;єднання, коли пряме з&apos;єднання між учасниками неможливе. У режимі «Усі» TURN використовується як запасний варіант, у режимі «Ретранслятор» увесь трафік іде через TURN-сервер.</translation>
    </message>
    <message>
        <source>Audio processing</source>
        <translation>Обробка звуку</translation>
    </message>
    <message>
        <source>Auto Gain Control</source>
        <translation>Автоматичне регулювання підсилення</translation>
    </message>
    <message>
        <source>Noise suppression</source>
        <translation>Шумозаглушення</translation>
    </message>
    <message>
        <source>Echo cancellation</source>
        <translation>Придушення луни</translation>
    </message>
    <message>
        <source>Changes apply to the next call. Disable Auto Gain Control if microphone volume is too loud or clipping.</source>
        <translation>Зміни наберуть чинності з наступного дзвінка. Вимкніть автоматичне регулювання підсилення, якщо мікрофон звучить надто гучно або зі спотвореннями.</translation>
    </message>
</context>
<context>
    <name>WhatsAppDeliveryErrorType</name>
    <message>
        <source>The message was not delivered: WhatsApp lets you write only within 24 hours of the client&apos;s last message</source>
        <translation>Повідомлення не доставлено: у WhatsApp клієнтові можна писати лише протягом 24 годин після його останнього повідомлення</translation>
    </message>
    <message>
        <source>The message was not delivered: the WhatsApp account is blocked</source>
        <translation>Повідомлення не доставлено: акаунт WhatsApp заблоковано</translation>
    </message>
    <message>
        <source>The message was not delivered</source>
        <translation>Повідомлення не доставлено</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>AccompanyingMessageDialog</name>
    <message>
        <source>Accompanying message</source>
        <translation>Сопроводительное сообщение</translation>
    </message>
    <message>
        <source>Accompanying_message_text</source>
        <translation>Добавьте сообщение для {toManagerFio}, который примет диалог:</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Введите текст</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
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
        <translation>Шаблоны</translation>
    </message>
</context>
<context>
    <name>AutoAnswerSettingsView</name>
    <message>
        <source>Auto answer</source>
        <translation>Автоответ</translation>
    </message>
    <message>
        <source>Enable</source>
        <translation>Включить</translation>
    </message>
    <message>
        <source>Auto answer delay in seconds</source>
        <translation>Задержка автоответа в секундах</translation>
    </message>
    <message>
        <source>timeout_between_calls_in_seconds</source>
        <translation>Пауза между звонками в секундах</translation>
    </message>
</context>
<context>
    <name>CallHistoryList</name>
    <message>
        <source>Info</source>
        <translation>Подробнее</translation>
    </message>
</context>
<context>
    <name>CallHistoryView</name>
    <message>
        <source>All calls</source>
        <translation>Все звонки</translation>
    </message>
    <message>
        <source>Missed calls</source>
        <translation>Пропущенные</translation>
    </message>
    <message>
        <source>This call list is empty. Make or receive first call.</source>
        <translation>Список звонков пуст. Позвоните или примите первый звонок.</translation>
    </message>
    <message>
        <source>All missed</source>
        <translation>Все пропущенные</translation>
    </message>
    <message>
        <source>My calls only</source>
        <translation>Только мои звонки</translation>
    </message>
    <message>
        <source>You do not have any missed call that would be ignored. Your employees are working great :)</source>
        <translation>У вас нет ни одного пропущенного звонка, оставшегося без внимания. Ваши сотрудники работают отлично :)</translation>
    </message>
    <message>
        <source>There are no calls analyzed by AI Voice Agent yet</source>
        <translation>AI Voice Agent ещё не проанализировал ни одного звонка</translation>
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
        <translation>Неподдерживаемый формат файла</translation>
    </message>
    <message>
        <source>File is too big</source>
        <translation>Файл слишком большой</translation>
    </message>
    <message>
        <source>Error opening file</source>
        <translation>Ошибка открытия файла</translation>
    </message>
    <message>
        <source>File already loaded or timed out</source>
        <translation>Файл уже загружен или время ожидания истекло</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обработка</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>Загрузка</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Скачать</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Dialog was automatically closed due to no response from the client</source>
        <translation>Диалог автоматически закрыт: клиент не ответил</translation>
    </message>
</context>
<context>
    <name>ChatMediaTile</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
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
        <translation>Напишите сообщение</translation>
    </message>
    <message>
        <source>Open link?</source>
        <translation>Открыть ссылку?</translation>
    </message>
</context>
<context>
    <name>ClientContactType</name>
    <message>
        <source>Enter phone number</source>
        <translation>Введите номер телефона</translation>
    </message>
    <message>
        <source>Enter email address</source>
        <translation>Введите адрес электронной почты</translation>
    </message>
    <message>
        <source>Enter messenger data</source>
        <translation>Введите данные мессенджера</translation>
    </message>
    <message>
        <source>Enter name</source>
        <translation>Введите имя</translation>
    </message>
    <message>
        <source>You can add up to 5 numbers to the contact</source>
        <translation>В контакт можно добавить не более 5 номеров</translation>
    </message>
    <message>
        <source>You can add up to 5 emails to the contact</source>
        <translation>В контакт можно добавить не более 5 адресов электронной почты</translation>
    </message>
    <message>
        <source>You can add up to 5 messenger links to the contact</source>
        <translation>В контакт можно добавить не более 5 ссылок на мессенджеры</translation>
    </message>
    <message>
        <source>Add new number</source>
        <translation>Добавить номер</translation>
    </message>
    <message>
        <source>Add new email</source>
        <translation>Добавить e-mail</translation>
    </message>
    <message>
        <source>Add new messenger</source>
        <translation>Добавить мессенджер</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>E-mail скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Link copied to clipboard</source>
        <translation>Ссылка скопирована в буфер обмена</translation>
    </message>
    <message>
        <source>Contact copied to clipboard</source>
        <translation>Контакт скопирован в буфер обмена</translation>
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
        <translation>Изменить
контакт</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Сообщение</translation>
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
пуст</translation>
    </message>
</context>
<context>
    <name>ClientsTab</name>
    <message>
        <source>The list of clients is empty. Add the client to your Kelvora project or contact the administrator.</source>
        <translation>Список клиентов пуст. Добавьте клиента в свой проект Kelvora или обратитесь к администратору.</translation>
    </message>
</context>
<context>
    <name>ContactBookSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Перевести звонок</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Новый звонок</translation>
    </message>
    <message>
        <source>Select contact</source>
        <translation>Выберите контакт</translation>
    </message>
</context>
<context>
    <name>ContactBookView</name>
    <message>
        <source>Clients</source>
        <translation>Клиенты</translation>
    </message>
    <message>
        <source>Employees</source>
        <translation>Сотрудники</translation>
    </message>
    <message>
        <source>Departments</source>
        <translation>Отделы</translation>
    </message>
</context>
<context>
    <name>ContactPageClientActionView</name>
    <message>
        <source>Enter name</source>
        <translation>Введите имя</translation>
    </message>
    <message>
        <source>Save contact</source>
        <translation>Сохранить контакт</translation>
    </message>
    <message>
        <source>Can&apos;t be blank</source>
        <translation>Поле не может быть пустым</translation>
    </message>
    <message>
        <source>Value is too short</source>
        <translation>Слишком короткое значение</translation>
    </message>
    <message>
        <source>Invalid format</source>
        <translation>Неверный формат</translation>
    </message>
</context>
<context>
    <name>ContactPageClientView</name>
    <message>
        <source>Contact has no number</source>
        <translation>У контакта нет номера</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнуто максимальное количество активных звонков</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редактировать контакт</translation>
    </message>
    <message>
        <source>Remove contact</source>
        <translation>Удалить контакт</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Отправить SMS</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Позвонить</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>Нет данных Vistrel</translation>
    </message>
    <message>
        <source>work</source>
        <translation>рабочий</translation>
    </message>
</context>
<context>
    <name>ContactPageField</name>
    <message>
        <source>Full name</source>
        <translation>Полное имя</translation>
    </message>
    <message>
        <source>work</source>
        <translation>рабочий</translation>
    </message>
</context>
<context>
    <name>ContactPageView</name>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнуто максимальное количество активных звонков</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Email copied to clipboard</source>
        <translation>E-mail скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
    </message>
</context>
<context>
    <name>CoreBloc</name>
    <message>
        <source>Auto answer for calls enabled</source>
        <translation>Автоответ на звонки включён</translation>
    </message>
    <message>
        <source>Dear Manager</source>
        <translation>Уважаемый менеджер</translation>
    </message>
    <message>
        <source>Due to prolonged connection loss, you have been switched to Do Not Disturb</source>
        <translation>Из-за длительной потери связи вы переведены в режим «Не беспокоить»</translation>
    </message>
    <message>
        <source>Status changed</source>
        <translation>Статус изменён</translation>
    </message>
    <message>
        <source>Status synced with Intercom</source>
        <translation>Статус синхронизирован с Intercom</translation>
    </message>
    <message>
        <source>Your status could not be sent. Retrying…</source>
        <translation>Не удалось отправить ваш статус. Повторяем…</translation>
    </message>
    <message>
        <source>Your status was changed automatically</source>
        <translation>Ваш статус изменён автоматически</translation>
    </message>
    <message>
        <source>Your status was changed by administrator</source>
        <translation>Ваш статус изменил администратор</translation>
    </message>
    <message>
        <source>AI Voice Agent finished the conversation with the client</source>
        <translation>ИИ-голосовой агент завершил разговор с клиентом</translation>
    </message>
    <message>
        <source>New dialog in queue</source>
        <translation>Новый диалог в очереди</translation>
    </message>
    <message>
        <source>New message from </source>
        <translation>Новое сообщение от </translation>
    </message>
    <message>
        <source>The client has shared their contact details</source>
        <translation>Клиент поделился своими контактными данными</translation>
    </message>
    <message>
        <source>{managerName} transferred a dialog to you</source>
        <translation>{managerName} передал(а) вам диалог</translation>
    </message>
    <message>
        <source>Newer version is available</source>
        <translation>Доступна новая версия</translation>
    </message>
    <message>
        <source>There is a newer version available for downloading</source>
        <translation>Для загрузки доступна новая версия</translation>
    </message>
    <message>
        <source>Your audio output device changed to</source>
        <translation>Ваше устройство вывода звука изменено на</translation>
    </message>
    <message>
        <source>Your microphone changed to</source>
        <translation>Ваш микрофон изменён на</translation>
    </message>
    <message>
        <source>Call answered</source>
        <translation>Звонок принят</translation>
    </message>
    <message>
        <source>Call ended</source>
        <translation>Звонок завершён</translation>
    </message>
</context>
<context>
    <name>CoreCloseAppDialogView</name>
    <message>
        <source>Closing the application will finish all ongoing calls, and you will stop receiving new calls. Are you sure?</source>
        <translation>Закрытие приложения завершит все текущие звонки, и вы перестанете получать новые. Вы уверены?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
</context>
<context>
    <name>CrmEntityChip</name>
    <message>
        <source>Lead</source>
        <translation>Лид</translation>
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
        <translation>Не удалось открыть </translation>
    </message>
</context>
<context>
    <name>CRMEntityType</name>
    <message>
        <source>Lead</source>
        <translation>Лид</translation>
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
        <translation>Удалить символ</translation>
    </message>
</context>
<context>
    <name>DepartmentsTab</name>
    <message>
        <source>This list of departments is empty. Add the department to your Kelvora project or contact the administrator.</source>
        <translation>Список отделов пуст. Добавьте отдел в свой проект Kelvora или обратитесь к администратору.</translation>
    </message>
</context>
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
    <name>DialerView</name>
    <message>
        <source>Please fill phone number</source>
        <translation>Пожалуйста, введите номер телефона</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнуто максимальное число активных звонков</translation>
    </message>
    <message>
        <source>Enter recipient&apos;s number</source>
        <translation>Введите номер получателя</translation>
    </message>
    <message>
        <source>Enter full recipient&apos;s number</source>
        <translation>Введите полный номер получателя</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набор номера</translation>
    </message>
    <message>
        <source>Type phone number</source>
        <translation>Наберите номер телефона</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Отправить SMS</translation>
    </message>
</context>
<context>
    <name>DirectionField</name>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
</context>
<context>
    <name>EmojiView</name>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>No Recents</source>
        <translation>Нет недавних</translation>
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
        <translation>ВНЕШНИЙ SIP</translation>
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
        <translation>Это вы</translation>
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
        <translation>Список сотрудников пуст. Добавьте сотрудника в свой проект Kelvora или обратитесь к администратору.</translation>
    </message>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message>
        <source>No department</source>
        <translation>Без отдела</translation>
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
    <name>MessengerDialog</name>
    <message>
        <source>This is not text message</source>
        <translation>Это не текстовое сообщение</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Не удалось отправить сообщение</translation>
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
        <translation>Диалог взят из очереди: {name}</translation>
    </message>
    <message>
        <source>{name} closed the dialog</source>
        <translation>Диалог закрыт: {name}</translation>
    </message>
    <message>
        <source>The dialog was closed automatically</source>
        <translation>Диалог закрыт автоматически</translation>
    </message>
    <message>
        <source>{name} reopened the dialog</source>
        <translation>Диалог снова открыт: {name}</translation>
    </message>
    <message>
        <source>{name} transferred the dialog to {targetName}</source>
        <translation>Диалог передан: {name} → {targetName}</translation>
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
        <translation>Выберите до {limit} файлов: изображения до {imageSize}, другие файлы до {fileSize}</translation>
    </message>
    <message>
        <source>Select up to {limit} files: images up to {imageSize}, videos up to {videoSize}, other files up to {fileSize}</source>
        <translation>Выберите до {limit} файлов: изображения до {imageSize}, видео до {videoSize}, другие файлы до {fileSize}</translation>
    </message>
</context>
<context>
    <name>PowerDialerSettingsView</name>
    <message>
        <source>Power Dialer settings</source>
        <translation>Настройки автообзвона</translation>
    </message>
    <message>
        <source>Timeout between calls in seconds</source>
        <translation>Пауза между звонками в секундах</translation>
    </message>
    <message>
        <source>Dialing duration in seconds</source>
        <translation>Длительность дозвона в секундах</translation>
    </message>
    <message>
        <source>Reject incoming calls while active Power Dialer</source>
        <translation>Отклонять входящие звонки во время автообзвона</translation>
    </message>
</context>
<context>
    <name>PowerDialerView</name>
    <message>
        <source>Power Dialer - waiting...</source>
        <translation>Автообзвон — ожидание...</translation>
    </message>
    <message>
        <source>Power Dialer - paused</source>
        <translation>Автообзвон — пауза</translation>
    </message>
    <message>
        <source>Power Dialer</source>
        <translation>Автообзвон</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Next call in: </source>
        <translation>Следующий звонок через: </translation>
    </message>
    <message>
        <source>Start power dialer</source>
        <translation>Запустить автообзвон</translation>
    </message>
    <message>
        <source>Next call</source>
        <translation>Следующий звонок</translation>
    </message>
    <message>
        <source>Pause power dialer</source>
        <translation>Приостановить автообзвон</translation>
    </message>
</context>
<context>
    <name>RemoveContactDialog</name>
    <message>
        <source>Delete contact?</source>
        <translation>Удалить контакт?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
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
        <translation>Настройки VoIP</translation>
    </message>
    <message>
        <source>Auto answer</source>
        <translation>Автоответ</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Управляется администратором</translation>
    </message>
    <message>
        <source>Power Dialer settings</source>
        <translation>Настройки автообзвона</translation>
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
    <message>
        <source>Line registered</source>
        <translation>Линия зарегистрирована</translation>
    </message>
    <message>
        <source>Line not registered</source>
        <translation>Линия не зарегистрирована</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>Контакты</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Доступна новая версия</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Загрузка обновления…</translation>
    </message>
    <message>
        <source>Update failed!</source>
        <translation>Не удалось обновить!</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Install and restart</source>
        <translation>Установить и перезапустить</translation>
    </message>
    <message>
        <source>Enter phone number</source>
        <translation>Введите номер телефона</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добавить к существующему</translation>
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
        <translation>Перевести на</translation>
    </message>
    <message>
        <source>New call</source>
        <translation>Новый звонок</translation>
    </message>
    <message>
        <source>Contact Info</source>
        <translation>Информация о контакте</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Создать контакт</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редактировать контакт</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Отправить SMS</translation>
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
        <translation>Не более 6 SMS.</translation>
    </message>
</context>
<context>
    <name>StatusData</name>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>Не в сети</translation>
    </message>
    <message>
        <source>Speaking</source>
        <translation>Разговаривает</translation>
    </message>
    <message>
        <source>Probably online</source>
        <translation>Вероятно в сети</translation>
    </message>
</context>
<context>
    <name>VistrelInfoCRMView</name>
    <message>
        <source>Lead</source>
        <translation>Лид</translation>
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
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Входящий вызов от</translation>
    </message>
</context>
<context>
    <name>VoIPSettingsView</name>
    <message>
        <source>VoIP settings</source>
        <translation>Настройки VoIP</translation>
    </message>
    <message>
        <source>STUN server is too short</source>
        <translation>Адрес STUN-сервера слишком короткий</translation>
    </message>
    <message>
        <source>STUN server is too long</source>
        <translation>Адрес STUN-сервера слишком длинный</translation>
    </message>
    <message>
        <source>STUN server is wrong format</source>
        <translation>Неверный формат адреса STUN-сервера</translation>
    </message>
    <message>
        <source>Call control</source>
        <translation>Управление звонками</translation>
    </message>
    <message>
        <source>Reject incoming calls while active conversation</source>
        <translation>Отклонять входящие звонки во время разговора</translation>
    </message>
    <message>
        <source>Accept callbacks in DND status</source>
        <translation>Принимать обратные звонки в статусе «Не беспокоить»</translation>
    </message>
    <message>
        <source>Allows receiving calls via API Callback in &quot;Do Not Disturb&quot; status. Regular incoming calls will be rejected.</source>
        <translation>Позволяет принимать звонки через API Callback в статусе «Не беспокоить». Обычные входящие звонки будут отклонены.</translation>
    </message>
    <message>
        <source>Connection settings</source>
        <translation>Настройки подключения</translation>
    </message>
    <message>
        <source>STUN server</source>
        <translation>STUN-сервер</translation>
    </message>
    <message>
        <source>Provide custom STUN server like %1</source>
        <translation>Укажите свой STUN-сервер, например %1</translation>
    </message>
    <message>
        <source>The default STUN-server addresses are %1 and %2. To use your custom STUN-server with max priority, enter its address in the field.</source>
        <translation>Адреса STUN-серверов по умолчанию: %1 и %2. Чтобы ваш STUN-сервер использовался в первую очередь, введите его адрес в поле.</translation>
    </message>
    <message>
        <source>Apply changes now</source>
        <translation>Применить сейчас</translation>
    </message>
    <message>
        <source>TURN settings</source>
        <translation>Настройки TURN</translation>
    </message>
    <message>
        <source>Use TURN</source>
        <translation>Использовать TURN</translation>
    </message>
    <message>
        <source>Detect automatically</source>
        <translation>Определять автоматически</translation>
    </message>
    <message>
        <source>The app tests available servers and picks the best connection for you. Works well for most users</source>
        <translation>Приложение проверяет доступные серверы и выбирает для вас лучшее соединение. Подходит большинству пользователей</translation>
    </message>
    <message>
        <source>Select country manually</source>
        <translation>Выбрать страну вручную</translation>
    </message>
    <message>
        <source>Server selection</source>
        <translation>Выбор сервера</translation>
    </message>
    <message>
        <source>TURN mode</source>
        <translation>Режим TURN</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Relay</source>
        <translation>Ретранслятор</translation>
    </message>
    <message>
        <source>TURN server helps establish connections when direct peer-to-peer connection is not possible. &quot;All&quot; mode uses TURN as fallback, &quot;Relay&quot; mode forces all traffic through TURN server.</source>
        <translation>TURN-сервер помогает установить соединение, когда прямое соединение между участниками невозможно. В режиме «Все» TURN используется как запасной вариант, в режиме «Ретранслятор» весь трафик идёт через TURN-сервер.</translation>
    </message>
    <message>
        <source>Audio processing</source>
        <translation>Обработка звука</translation>
    </message>
    <message>
        <source>Auto Gain Control</source>
        <translation>Автоматическая регулировка усиления</translation>
    </message>
    <message>
        <source>Noise suppression</source>
        <translation>Шумоподавление</translation>
    </message>
    <message>
        <source>Echo cancellation</source>
        <translation>Эхоподавление</translation>
    </message>
    <message>
        <source>Changes apply to the next call. Disable Auto Gain Control if microphone volume is too loud or clipping.</source>
        <translation>Изменения вступят в силу со следующего звонка. Отключите автоматическую регулировку усиления, если микрофон звучит слишком громко или с искажениями.</translation>
    </message>
</context>
<context>
    <name>WhatsAppDeliveryErrorType</name>
    <message>
        <source>The message was not delivered: WhatsApp lets you write only within 24 hours of the client&apos;s last message</source>
        <translation>Сообщение не доставлено: в WhatsApp клиенту можно писать только в течение 24 часов после его последнего сообщения</translation>
    </message>
    <message>
        <source>The message was not delivered: the WhatsApp account is blocked</source>
        <translation>Сообщение не доставлено: аккаунт WhatsApp заблокирован</translation>
    </message>
    <message>
        <source>The message was not delivered</source>
        <translation>Сообщение не доставлено</translation>
    </message>
</context>
</TS>

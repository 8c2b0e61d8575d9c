<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Licenses</source>
        <translation>Лицензии</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Общайтесь с клиентами по удобному для них каналу: по телефону или в мессенджерах. Все звонки и сообщения собираются в едином интерфейсе. Получайте ценные сведения о клиентах. Экономьте около 5 часов рабочего времени в месяц на каждого менеджера.</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Условия использования</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Оставить отзыв</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версия скопирована в буфер обмена</translation>
    </message>
</context>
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
    <name>ActionsMenu</name>
    <message>
        <source>Call</source>
        <translation>Позвонить</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редактировать контакт</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Создать контакт</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добавить к существующему</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Отправить данные клиента в CRM</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Передать диалог</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentAnalysisSection</name>
    <message>
        <source>Refresh data</source>
        <translation>Обновить данные</translation>
    </message>
    <message>
        <source>Call summary</source>
        <translation>Итоги звонка</translation>
    </message>
    <message>
        <source>Next steps</source>
        <translation>Следующие шаги</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallDetails</name>
    <message>
        <source>AI Voice Agent is talking with the client or analyzing the conversation. This may take a few minutes.</source>
        <translation>AI Voice Agent разговаривает с клиентом или анализирует разговор. Это может занять несколько минут.</translation>
    </message>
    <message>
        <source>An error occurred, so analysis details are not available for this call.</source>
        <translation>Произошла ошибка, поэтому подробности анализа этого звонка недоступны.</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallInfoView</name>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Call processed successfully</source>
        <translation>Звонок успешно обработан</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessButton</name>
    <message>
        <source>Process call</source>
        <translation>Обработать звонок</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessDialog</name>
    <message>
        <source>Process call</source>
        <translation>Обработать звонок</translation>
    </message>
    <message>
        <source>Select the reason</source>
        <translation>Выберите причину</translation>
    </message>
    <message>
        <source>Failed to contact</source>
        <translation>Не удалось связаться</translation>
    </message>
    <message>
        <source>Contacted the client using another channel</source>
        <translation>Связался с клиентом другим каналом</translation>
    </message>
    <message>
        <source>The client called back from another number</source>
        <translation>Клиент перезвонил с другого номера</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Другое</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Введите текст</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>ApiException</name>
    <message>
        <source>Unable to save the call data</source>
        <translation>Не удалось сохранить данные звонка</translation>
    </message>
    <message>
        <source>Call details not found</source>
        <translation>Подробности звонка не найдены</translation>
    </message>
    <message>
        <source>Unexpected call details response</source>
        <translation>Неожиданный ответ с подробностями звонка</translation>
    </message>
    <message>
        <source>Unexpected check response</source>
        <translation>Неожиданный ответ на отметку звонка</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Не удалось обработать данные</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Нет подключения к интернету</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Время ожидания подключения истекло</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Время отправки данных на сервер API истекло</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Время получения ответа истекло</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Недействительный SSL-сертификат</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Запрос отменён</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Сервис недоступен</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Ошибка авторизации запроса</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Запрошенный ресурс не найден</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Ошибка из-за конфликта данных</translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Слишком много запросов</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Внутренняя ошибка сервера</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Произошла непредвиденная ошибка</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Ошибка формата данных</translation>
    </message>
    <message>
        <source>Unexpected voicebot calls response</source>
        <translation>Неожиданный ответ сервера со списком звонков голосового бота</translation>
    </message>
    <message>
        <source>User data not found. Please log in again.</source>
        <translation>Данные пользователя не найдены. Войдите снова.</translation>
    </message>
</context>
<context>
    <name>ApplicationSettingsView</name>
    <message>
        <source>Application settings</source>
        <translation>Настройки приложения</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английский</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Украинский</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Болгарский</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Польский</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Настройки окна приложения</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Поверх всех окон</translation>
    </message>
    <message>
        <source>Expand call screen on incoming call</source>
        <translation>Разворачивать экран звонка при входящем вызове</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Оформление</translation>
    </message>
    <message>
        <source>Use system settings</source>
        <translation>Использовать системные настройки</translation>
    </message>
    <message>
        <source>Light theme</source>
        <translation>Светлая тема</translation>
    </message>
    <message>
        <source>Dark theme</source>
        <translation>Тёмная тема</translation>
    </message>
</context>
<context>
    <name>AttachSourceSheet</name>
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
    <name>AutoAnswerItem</name>
    <message>
        <source>Auto answer</source>
        <translation>Автоответ</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Управляется администратором</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Выкл.</translation>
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
    <name>BatteryOptimizationDialog</name>
    <message>
        <source>Turn on manually in phone settings</source>
        <translation>Включите вручную в настройках телефона</translation>
    </message>
    <message>
        <source>Your phone doesn&apos;t let apps turn this on automatically. To keep receiving calls in the background:</source>
        <translation>Ваш телефон не позволяет приложениям включить это автоматически. Чтобы и дальше получать звонки в фоновом режиме:</translation>
    </message>
    <message>
        <source>Open your phone&apos;s Settings app</source>
        <translation>Откройте приложение «Настройки» на телефоне</translation>
    </message>
    <message>
        <source>Find Battery (or a similarly named section)</source>
        <translation>Найдите раздел «Батарея» (или раздел с похожим названием)</translation>
    </message>
    <message>
        <source>Add Telvoy to the list of apps without battery restrictions</source>
        <translation>Добавьте Telvoy в список приложений без ограничений расхода батареи</translation>
    </message>
    <message>
        <source>Go to Settings</source>
        <translation>Перейти в настройки</translation>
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
    <name>CallActionsMenu</name>
    <message>
        <source>Send SMS</source>
        <translation>Отправить SMS</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Перевести звонок</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Ответить на звонок</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Завершить звонок</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Включить микрофон</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Выключить микрофон</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Удержание</translation>
    </message>
</context>
<context>
    <name>CallBarTransferButton</name>
    <message>
        <source>Transfer</source>
        <translation>Перевести</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Перевод на </translation>
    </message>
</context>
<context>
    <name>CallCardCategoriesTab</name>
    <message>
        <source>Save categories</source>
        <translation>Сохранить категории</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Добавьте комментарий к звонку...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Добавить комментарий</translation>
    </message>
</context>
<context>
    <name>CallCardDetailsTab</name>
    <message>
        <source>Call type</source>
        <translation>Тип звонка</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Статус</translation>
    </message>
    <message>
        <source>Employee</source>
        <translation>Сотрудник</translation>
    </message>
    <message>
        <source>without answer</source>
        <translation>без ответа</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Соединён с</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Длительность</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Разговор</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
</context>
<context>
    <name>CallCardView</name>
    <message>
        <source>Incoming</source>
        <translation>Входящий</translation>
    </message>
    <message>
        <source>Incoming intercepted</source>
        <translation>Входящий перехваченный</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Исходящий</translation>
    </message>
    <message>
        <source>Outgoing intercepted</source>
        <translation>Исходящий перехваченный</translation>
    </message>
    <message>
        <source>Callback</source>
        <translation>Обратный звонок</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Внутренний</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнуто максимальное количество активных звонков</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопировано</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактировать</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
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
        <source>Open in CRM:</source>
        <translation>Открыть в CRM:</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Создать</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добавить к существующему</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Детали</translation>
    </message>
    <message>
        <source>Categories and comment</source>
        <translation>Категории и комментарий</translation>
    </message>
</context>
<context>
    <name>CallCategoryBlock</name>
    <message>
        <source>Call categories and comment</source>
        <translation>Категории и комментарий звонка</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Save categories</source>
        <translation>Сохранить категории</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Добавьте комментарий к звонку...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Добавить комментарий</translation>
    </message>
</context>
<context>
    <name>CallCategorySelect</name>
    <message>
        <source>Select a call category</source>
        <translation>Выберите категорию звонка</translation>
    </message>
    <message>
        <source>No options available</source>
        <translation>Нет доступных вариантов</translation>
    </message>
</context>
<context>
    <name>CallControls</name>
    <message>
        <source>Edit 
contact</source>
        <translation>Изменить 
контакт</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Создать 
контакт</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>Новый 
звонок</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Номеронабиратель</translation>
    </message>
    <message>
        <source>Category and 
comment</source>
        <translation>Категория и 
комментарий</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Не реализовано</translation>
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
    <name>CallHistorySettingsView</name>
    <message>
        <source>Call history settings</source>
        <translation>Настройки истории звонков</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Период в днях</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Максимальное количество звонков за период</translation>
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
    <name>CallRow</name>
    <message>
        <source>Incoming call</source>
        <translation>Входящий звонок</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Вызов</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>На удержании</translation>
    </message>
</context>
<context>
    <name>CallStatus</name>
    <message>
        <source>ANSWERED</source>
        <translation>Отвечен</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>Без ответа</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Занято</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Не удался</translation>
    </message>
    <message>
        <source>CONGESTION</source>
        <translation>Сеть перегружена</translation>
    </message>
    <message>
        <source>PROPER</source>
        <translation>Обработан</translation>
    </message>
    <message>
        <source>REPEATED</source>
        <translation>Повторный</translation>
    </message>
    <message>
        <source>SUCCESS</source>
        <translation>Проанализирован</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>Ошибка анализа</translation>
    </message>
    <message>
        <source>IN_PROGRESS</source>
        <translation>В процессе</translation>
    </message>
</context>
<context>
    <name>CallView</name>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
</context>
<context>
    <name>CallerView</name>
    <message>
        <source>To</source>
        <translation>Кому</translation>
    </message>
    <message>
        <source>From</source>
        <translation>От</translation>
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
    <name>ClientInfoView</name>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопирован в буфер обмена</translation>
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
    <name>ClientsOnSiteView</name>
    <message>
        <source>Everyone is resting.</source>
        <translation>Все отдыхают.</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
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
    <name>CloseDialogButton</name>
    <message>
        <source>Close dialog</source>
        <translation>Закрыть окно</translation>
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
    <name>ContactForms</name>
    <message>
        <source>The client could not be loaded</source>
        <translation>Не удалось загрузить клиента</translation>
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
    <message>
        <source>Transfer to </source>
        <translation>Перевод на </translation>
    </message>
    <message>
        <source>EXT. NUMBER</source>
        <translation>ДОБ. НОМЕР</translation>
    </message>
    <message>
        <source>EMAIL</source>
        <translation>ЭЛ. ПОЧТА</translation>
    </message>
</context>
<context>
    <name>CoreAppBar</name>
    <message>
        <source>Create new contact</source>
        <translation>Создать новый контакт</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Выберите статус</translation>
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
    <name>CoreCallBarView</name>
    <message>
        <source>Calling</source>
        <translation>Вызов</translation>
    </message>
    <message>
        <source>Spy call</source>
        <translation>Прослушивание</translation>
    </message>
</context>
<context>
    <name>CoreCallingCallBarView</name>
    <message>
        <source>Incoming call</source>
        <translation>Входящий звонок</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Вызов</translation>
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
    <name>CoreDrawer</name>
    <message>
        <source>Online</source>
        <translation>В сети</translation>
    </message>
    <message>
        <source>Do not disturb (1h)</source>
        <translation>Не беспокоить (1 ч)</translation>
    </message>
    <message>
        <source>Do not disturb (1d)</source>
        <translation>Не беспокоить (1 д)</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Не беспокоить</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Связаться с поддержкой</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>Internal number</source>
        <translation>Внутренний номер</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Проект</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Выберите статус</translation>
    </message>
    <message>
        <source>Your status affects operator availability in the project</source>
        <translation>Ваш статус влияет на доступность оператора в проекте</translation>
    </message>
</context>
<context>
    <name>CoreNotificationsView</name>
    <message>
        <source>The call could not be transferred, it stays with you</source>
        <translation>Не удалось перевести звонок, он остаётся у вас</translation>
    </message>
    <message>
        <source>The connection with PBX servers was lost, the call was ended</source>
        <translation>Соединение с серверами АТС потеряно, звонок завершён</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Не удаётся установить соединение с серверами АТС</translation>
    </message>
    <message>
        <source>New app version available</source>
        <translation>Доступна новая версия приложения</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>Динамики или микрофон не обнаружены или не работают</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Your custom status no longer exists, you are switched to &quot;Do Not Disturb&quot;</source>
        <translation>Вашего статуса больше нет, вы переключены в режим «Не беспокоить»</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Отключить</translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>При смене одного из аудиоустройств произошла ошибка</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Настройки успешно сохранены</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Упс! При сохранении настроек что-то пошло не так</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>Вы в режиме «Не беспокоить»</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Не удалось подключиться к разговору, попробуйте ещё раз</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Завершите звонок, прежде чем слушать новый</translation>
    </message>
</context>
<context>
    <name>CorePage</name>
    <message>
        <source>Messengers</source>
        <translation>Мессенджеры</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>История звонков</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набор номера</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Клиенты на сайте</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Контакты</translation>
    </message>
</context>
<context>
    <name>CoreWaitingCallListCallBarView</name>
    <message>
        <source>calls waiting</source>
        <translation>звонков в ожидании</translation>
    </message>
</context>
<context>
    <name>CreateContactSheet</name>
    <message>
        <source>Select contact</source>
        <translation>Выберите контакт</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Выберите действие</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Создать новый контакт</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добавить к существующему</translation>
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
    <name>CustomStatusesSheet</name>
    <message>
        <source>Select reason for absence</source>
        <translation>Выберите причину отсутствия</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>No custom statuses available</source>
        <translation>Нет пользовательских статусов</translation>
    </message>
</context>
<context>
    <name>DateTimeHelper</name>
    <message>
        <source>Today</source>
        <translation>Сегодня</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Вчера</translation>
    </message>
</context>
<context>
    <name>DebugView</name>
    <message>
        <source>Debug</source>
        <translation>Отладка</translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Укажите свой сервер регистрации</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>Сервер регистрации пользователя</translation>
    </message>
    <message>
        <source>The SIP credentials of this account are sent to this server.</source>
        <translation>SIP-учётные данные этой учётной записи передаются на этот сервер.</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Сервер регистрации слишком короткий</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Сервер регистрации слишком длинный</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Неверный формат сервера регистрации</translation>
    </message>
</context>
<context>
    <name>DeepLinkTextInputDialog</name>
    <message>
        <source>Enter message text</source>
        <translation>Введите текст сообщения</translation>
    </message>
    <message>
        <source>Enter the text that will be sent when opening the dialog</source>
        <translation>Введите текст, который будет отправлен при открытии диалога</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Введите текст</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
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
    <name>DepartmentsItem</name>
    <message>
        <source>Departments</source>
        <translation>Отделы</translation>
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
    <name>DialogInfoPanel</name>
    <message>
        <source>Request from site</source>
        <translation>Запрос с сайта</translation>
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
        <source>It&apos;s you</source>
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
    <name>EndConversationAlert</name>
    <message>
        <source>You have an unsent message. If you close the chat now, it will be deleted</source>
        <translation>У вас есть неотправленное сообщение. Если закрыть чат сейчас, оно будет удалено</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Вы уверены, что хотите завершить разговор?</translation>
    </message>
    <message>
        <source>Close and delete</source>
        <translation>Закрыть и удалить</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>Return to chat</source>
        <translation>Вернуться в чат</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
</context>
<context>
    <name>ErrorMapper</name>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Неверный номер отправителя или получателя. Попробуйте ещё раз или обратитесь в </translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Номер, с которого вы пытались отправить SMS, не поддерживает отправку SMS или удалён из проекта. Обратитесь в </translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Ваш пользователь удалён из текущего проекта. Обратитесь в </translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Произошла ошибка. Попробуйте ещё раз или обратитесь в </translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Достигнут лимит отправки SMS с этого номера. Обратитесь в </translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>На балансе проекта недостаточно средств для отправки SMS. Обратитесь к администратору проекта.</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Достигнута максимальная длина SMS.</translation>
    </message>
</context>
<context>
    <name>ErrorPage</name>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>При получении данных произошла ошибка. Обновите данные кнопкой ниже.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Обновить</translation>
    </message>
</context>
<context>
    <name>HotkeyCaptureButton</name>
    <message>
        <source>Click to edit</source>
        <translation>Нажмите, чтобы изменить</translation>
    </message>
</context>
<context>
    <name>HotkeysSettingsView</name>
    <message>
        <source>Hotkeys</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>Use A-Z or 0-9</source>
        <translation>Используйте A-Z или 0-9</translation>
    </message>
    <message>
        <source>This combination already exists</source>
        <translation>Такая комбинация уже существует</translation>
    </message>
    <message>
        <source>is the base combination for all actions. You can only change the last key</source>
        <translation>— базовая комбинация для всех действий. Изменить можно только последнюю клавишу</translation>
    </message>
    <message>
        <source>Answer call</source>
        <translation>Ответить на звонок</translation>
    </message>
    <message>
        <source>Hang up / Reject call</source>
        <translation>Завершить / отклонить звонок</translation>
    </message>
    <message>
        <source>Restore all defaults</source>
        <translation>Восстановить все по умолчанию</translation>
    </message>
</context>
<context>
    <name>HyperlinkButton</name>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
    </message>
</context>
<context>
    <name>IntercomWebViewScreen</name>
    <message>
        <source>Contact support</source>
        <translation>Связаться с поддержкой</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Failed to load chat</source>
        <translation>Не удалось загрузить чат</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>This feature is not supported</source>
        <translation>Эта функция не поддерживается</translation>
    </message>
</context>
<context>
    <name>LoginBloc</name>
    <message>
        <source>Please provide correct account</source>
        <translation>Укажите правильный аккаунт</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Имя пользователя не указано</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Имя пользователя слишком короткое</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Имя пользователя слишком длинное</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Имя пользователя содержит недопустимые символы</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Пароль не указан</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Пароль слишком короткий</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Пароль слишком длинный</translation>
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
    <name>MediaPopup</name>
    <message>
        <source>Selected</source>
        <translation>Выбрано</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Отправить</translation>
    </message>
</context>
<context>
    <name>MediaSettingsView</name>
    <message>
        <source>Media settings</source>
        <translation>Настройки медиа</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>Нет кэшированных файлов</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Размер кэша</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Очистить кэш</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Временные данные будут удалены. Это не затронет ваши личные файлы и настройки</translation>
    </message>
</context>
<context>
    <name>MediaViewer</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Воспроизвести</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>The picture cannot be shown</source>
        <translation>Не удаётся показать изображение</translation>
    </message>
    <message>
        <source>The file cannot be played</source>
        <translation>Не удаётся воспроизвести файл</translation>
    </message>
</context>
<context>
    <name>MenuTile</name>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Детали</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Создать
контакт</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Добавить к
существующему</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактировать</translation>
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
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
</context>
<context>
    <name>MessageBar</name>
    <message>
        <source>Dismiss</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
    </message>
</context>
<context>
    <name>MessengerBloc</name>
    <message>
        <source>Dialogue transferred successfully</source>
        <translation>Диалог успешно передан</translation>
    </message>
    <message>
        <source>Error while transferring dialogue</source>
        <translation>Ошибка при передаче диалога</translation>
    </message>
    <message>
        <source>Dialog was not transferred, it has been automatically returned to the queue</source>
        <translation>Диалог не передан: он автоматически возвращён в очередь</translation>
    </message>
    <message>
        <source>Failed to close the dialog</source>
        <translation>Не удалось закрыть диалог</translation>
    </message>
    <message>
        <source>This dialog was automatically closed due to no response from the client</source>
        <translation>Диалог автоматически закрыт: клиент не ответил</translation>
    </message>
    <message>
        <source>The dialog has been returned to the queue because the client has been waiting for a reply for a long time</source>
        <translation>Диалог возвращён в очередь: клиент слишком долго ждал ответа</translation>
    </message>
    <message>
        <source>Failed to initiate dialog. The client already has an open dialog with a manager from your project</source>
        <translation>Не удалось начать диалог. У клиента уже есть открытый диалог с менеджером вашего проекта</translation>
    </message>
    <message>
        <source>Message not delivered, the client may have deleted the dialog</source>
        <translation>Сообщение не доставлено: возможно, клиент удалил диалог</translation>
    </message>
    <message>
        <source>Bot was blocked</source>
        <translation>Бот заблокирован</translation>
    </message>
    <message>
        <source>The dialog has been closed and is no longer available</source>
        <translation>Диалог закрыт и больше недоступен</translation>
    </message>
    <message>
        <source>Please try again. If the error persists, contact our support service</source>
        <translation>Попробуйте ещё раз. Если ошибка повторится, обратитесь в службу поддержки</translation>
    </message>
</context>
<context>
    <name>MessengerChannelDropdown</name>
    <message>
        <source>All channels</source>
        <translation>Все каналы</translation>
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
        <translation>Это не текстовое сообщение</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to open file {name}</source>
        <translation>Не удалось открыть файл {name}</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Не удалось загрузить данные CRM</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Не удалось отправить сообщение</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>Запрос контактов успешно отправлен</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Неподдерживаемый формат файла</translation>
    </message>
    <message>
        <source>File {name} could not be read</source>
        <translation>Не удалось прочитать файл {name}</translation>
    </message>
    <message>
        <source>File {name} is too large: the limit is {size}</source>
        <translation>Файл {name} слишком большой: ограничение {size}</translation>
    </message>
    <message>
        <source>Files count limit exceeded: at most {limit}</source>
        <translation>Превышено количество файлов: не более {limit}</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Данные успешно отправлены</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Не удалось загрузить шаблоны</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлы</translation>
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
    <name>MessengerDialogList</name>
    <message>
        <source>Refresh list</source>
        <translation>Обновить список</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>Новые запросы</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Взять диалог</translation>
    </message>
    <message>
        <source>My chats</source>
        <translation>Мои чаты</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Закрытые</translation>
    </message>
    <message>
        <source>Updated at</source>
        <translation>Обновлено в</translation>
    </message>
    <message>
        <source>To access all dialogs, contact your administrator</source>
        <translation>Чтобы получить доступ ко всем диалогам, обратитесь к администратору</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>Здесь пока нет диалогов</translation>
    </message>
</context>
<context>
    <name>MessengerDialogListModel</name>
    <message>
        <source>Image</source>
        <translation>Изображение</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудио</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
</context>
<context>
    <name>MessengerDialogView</name>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>Request from site</source>
        <translation>Запрос с сайта</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Запросить контактные данные</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Запросить номер телефона</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Отправить данные клиента в CRM</translation>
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
    <name>MessengerTile</name>
    <message>
        <source>Draft</source>
        <translation>Черновик</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Вы:</translation>
    </message>
</context>
<context>
    <name>MessengerView</name>
    <message>
        <source>To get started with Kelvora Omnichannel Messenger — activate at least one integration with the messenger in the Integrations section of Kelvora: </source>
        <translation>Чтобы начать работу с Kelvora Omnichannel Messenger, подключите хотя бы одну интеграцию с мессенджером в разделе «Интеграции» Kelvora: </translation>
    </message>
    <message>
        <source>The link is intended for another project. Please log in to the correct account.</source>
        <translation>Ссылка предназначена для другого проекта. Войдите в нужную учётную запись.</translation>
    </message>
</context>
<context>
    <name>NetworkIssuesCallToast</name>
    <message>
        <source>Network issues detected</source>
        <translation>Обнаружены проблемы с сетью</translation>
    </message>
</context>
<context>
    <name>NetworkQualityInlineIndicator</name>
    <message>
        <source>Audio quality issues</source>
        <translation>Проблемы с качеством звука</translation>
    </message>
    <message>
        <source>Some voice packets are lost or arriving unevenly. Audio may break up or distort during the call.</source>
        <translation>Часть голосовых пакетов теряется или приходит неравномерно. Звук во время звонка может прерываться или искажаться.</translation>
    </message>
</context>
<context>
    <name>NetworkQualityTestScreen</name>
    <message>
        <source>Connection quality</source>
        <translation>Качество соединения</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>Мобильная сеть</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Другое</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Спутник</translation>
    </message>
    <message>
        <source>No interface</source>
        <translation>Нет интерфейса</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Хорошее</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Медленное</translation>
    </message>
    <message>
        <source>Unstable</source>
        <translation>Нестабильное</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Нет соединения</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Тип подключения</translation>
    </message>
    <message>
        <source>Response time</source>
        <translation>Время отклика</translation>
    </message>
    <message>
        <source>No internet access</source>
        <translation>Нет доступа к интернету</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>Connection stability</source>
        <translation>Стабильность соединения</translation>
    </message>
    <message>
        <source>Connection drops detected in the last 10 requests</source>
        <translation>Обнаружены обрывы соединения в последних 10 запросах</translation>
    </message>
    <message>
        <source>No drops detected</source>
        <translation>Обрывов не обнаружено</translation>
    </message>
    <message>
        <source>Slow connection detected. Call quality may be affected. Possible causes: weak Wi-Fi signal, VPN issues, or network congestion. Close apps consuming bandwidth or connect via cable. If the issue persists, restart your router or contact your system administrator.</source>
        <translation>Обнаружено медленное соединение. Это может ухудшить качество звонков. Возможные причины: слабый сигнал Wi-Fi, проблемы с VPN или перегрузка сети. Закройте приложения, расходующие трафик, или подключитесь по кабелю. Если проблема сохраняется, перезагрузите роутер или обратитесь к системному администратору.</translation>
    </message>
    <message>
        <source>Unstable connection detected. Calls may be interrupted. Possible causes: intermittent Wi-Fi signal, frequent network switching, router issues, or ISP outage. Connect via cable or restart your router. If the issue persists, contact your system administrator.</source>
        <translation>Обнаружено нестабильное соединение. Звонки могут прерываться. Возможные причины: прерывистый сигнал Wi-Fi, частое переключение сетей, проблемы с роутером или сбой у провайдера. Подключитесь по кабелю или перезагрузите роутер. Если проблема сохраняется, обратитесь к системному администратору.</translation>
    </message>
</context>
<context>
    <name>NewCallSheet</name>
    <message>
        <source>New call</source>
        <translation>Новый звонок</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Нет подключения к интернету</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>Пытаемся подключиться, проверьте подключение</translation>
    </message>
</context>
<context>
    <name>NotificationsAndSoundsSettingsView</name>
    <message>
        <source>Notifications and sounds</source>
        <translation>Уведомления и звуки</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Устройства</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Устройство ввода звука</translation>
    </message>
    <message>
        <source>Stop microphone test</source>
        <translation>Остановить проверку микрофона</translation>
    </message>
    <message>
        <source>Test microphone</source>
        <translation>Проверить микрофон</translation>
    </message>
    <message>
        <source>Could not access the microphone</source>
        <translation>Не удалось получить доступ к микрофону</translation>
    </message>
    <message>
        <source>Speak into your microphone — the bar should move.</source>
        <translation>Говорите в микрофон — полоска должна двигаться.</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Устройство вывода звука</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Настройки громкости</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Громкость мелодии звонка</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Файл мелодии звонка</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Выбрать файл</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>будет использована мелодия по умолчанию</translation>
    </message>
    <message>
        <source>Audios</source>
        <translation>Аудиофайлы</translation>
    </message>
    <message>
        <source>Call sound notifications</source>
        <translation>Звуковые уведомления звонков</translation>
    </message>
    <message>
        <source>Play a sound when the client answers or ends the call</source>
        <translation>Воспроизводить звук, когда клиент отвечает или завершает звонок</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Настройки уведомлений</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Мессенджеры</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Включить push-уведомления</translation>
    </message>
</context>
<context>
    <name>PermissionsControl</name>
    <message>
        <source>Allow recording audio</source>
        <translation>Разрешить запись звука</translation>
    </message>
    <message>
        <source>Access to the microphone during calls</source>
        <translation>Доступ к микрофону во время звонков</translation>
    </message>
    <message>
        <source>Notification sending</source>
        <translation>Отправка уведомлений</translation>
    </message>
    <message>
        <source>Receive notifications in the app</source>
        <translation>Получать уведомления в приложении</translation>
    </message>
    <message>
        <source>Access to contacts</source>
        <translation>Доступ к контактам</translation>
    </message>
    <message>
        <source>Access to phone contacts book</source>
        <translation>Доступ к телефонной книге</translation>
    </message>
    <message>
        <source>Allow permissions</source>
        <translation>Предоставить разрешения</translation>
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
    <name>PrivacyPolicy</name>
    <message>
        <source>By continuing, you accept the</source>
        <translation>Продолжая, вы принимаете</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Условия оферты</translation>
    </message>
    <message>
        <source>and</source>
        <translation>и</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Политику конфиденциальности</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>Запрос на удаление данных можно отправить по электронной почте на адрес</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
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
    <name>ReopenDialogButton</name>
    <message>
        <source>Write</source>
        <translation>Написать</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Не удалось отправить сообщение</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>Нет доступных номеров для отправки SMS. Обратитесь к администратору</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнуто максимальное число активных звонков</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatView</name>
    <message>
        <source>support</source>
        <translation>службу поддержки</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>Нет доступных номеров для отправки SMS. Обратитесь к администратору</translation>
    </message>
    <message>
        <source>Sent to</source>
        <translation>Отправлено на</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопирован в буфер обмена</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Kelvora account or contact the project administrator.</source>
        <translation>В проекте нет номеров, поддерживающих отправку SMS. Активируйте хотя бы 1 номер в своём аккаунте Kelvora или обратитесь к администратору проекта.</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Search</source>
        <translation>Поиск</translation>
    </message>
</context>
<context>
    <name>SettingsDebugView</name>
    <message>
        <source>Debug</source>
        <translation>Отладка</translation>
    </message>
    <message>
        <source>Log File Management</source>
        <translation>Управление файлом журнала</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Стереть</translation>
    </message>
    <message>
        <source>Confirm Erase</source>
        <translation>Подтвердите удаление</translation>
    </message>
    <message>
        <source>Are you sure you want to erase the log file? This action cannot be undone.</source>
        <translation>Вы уверены, что хотите стереть файл журнала? Это действие нельзя отменить.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>No log file found</source>
        <translation>Файл журнала не найден</translation>
    </message>
    <message>
        <source>Opened folder containing log file</source>
        <translation>Открыта папка с файлом журнала</translation>
    </message>
    <message>
        <source>Failed to open log file location</source>
        <translation>Не удалось открыть расположение файла журнала</translation>
    </message>
    <message>
        <source>Log file erased successfully</source>
        <translation>Файл журнала успешно стёрт</translation>
    </message>
    <message>
        <source>Failed to erase log file</source>
        <translation>Не удалось стереть файл журнала</translation>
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
        <source>Permission center</source>
        <translation>Центр разрешений</translation>
    </message>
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
    <message>
        <source>Application settings</source>
        <translation>Настройки приложения</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Настройки медиа</translation>
    </message>
    <message>
        <source>Vistrel settings</source>
        <translation>Настройки Vistrel</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Настройки истории звонков</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Горячие клавиши</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддержка</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Отладка</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версия скопирована в буфер обмена</translation>
    </message>
    <message>
        <source>Network quality monitor</source>
        <translation>Монитор качества сети</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Уведомления и звуки</translation>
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
    <name>SimplePage</name>
    <message>
        <source>Licenses</source>
        <translation>Лицензии</translation>
    </message>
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
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
    <message>
        <source>Call Info</source>
        <translation>Информация о звонке</translation>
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
        <translation>Некоторые файлы слишком большие и не будут отправлены</translation>
    </message>
</context>
<context>
    <name>SizeLimitsLabel</name>
    <message>
        <source>File limits for %1</source>
        <translation>Ограничения файлов в %1</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>до</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Видео</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Другие файлы</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>Действуют ограничения размера файлов</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Подробнее</translation>
    </message>
</context>
<context>
    <name>SmsActionsMenu</name>
    <message>
        <source>No vistrel info</source>
        <translation>Нет данных Vistrel</translation>
    </message>
</context>
<context>
    <name>SmsChatHost</name>
    <message>
        <source>Retry</source>
        <translation>Повторить</translation>
    </message>
</context>
<context>
    <name>SmsDialogPicker</name>
    <message>
        <source>Choose SMS dialog</source>
        <translation>Выберите SMS-диалог</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Вы:</translation>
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
    <name>SmsNumberSheet</name>
    <message>
        <source>Send SMS from number:</source>
        <translation>Отправить SMS с номера:</translation>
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
    <name>StrHelper</name>
    <message>
        <source>Waiting</source>
        <translation>Ожидание</translation>
    </message>
</context>
<context>
    <name>SystemSettingsViewWidget</name>
    <message>
        <source>Permission center</source>
        <translation>Центр разрешений</translation>
    </message>
</context>
<context>
    <name>TVYDropRegion</name>
    <message>
        <source>Drop files here</source>
        <translation>Перетащите файлы сюда</translation>
    </message>
</context>
<context>
    <name>TemplatesSheet</name>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Шаблоны ответов</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Telvoy section</source>
        <translation>Шаблоны — это быстрые ответы для общения с клиентами. Сейчас они не добавлены. Чтобы включить, создайте их в личном кабинете в разделе Telvoy</translation>
    </message>
</context>
<context>
    <name>TileAddButton</name>
    <message>
        <source>Add to existing</source>
        <translation>Добавить к существующему</translation>
    </message>
</context>
<context>
    <name>TileCallButton</name>
    <message>
        <source>Call</source>
        <translation>Позвонить</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнуто максимальное количество активных звонков</translation>
    </message>
</context>
<context>
    <name>TileTransferButton</name>
    <message>
        <source>Transfer call</source>
        <translation>Перевести звонок</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Перевод на </translation>
    </message>
</context>
<context>
    <name>TileTransferDialogButton</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Передать диалог</translation>
    </message>
</context>
<context>
    <name>TransferCallSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Перевести звонок</translation>
    </message>
</context>
<context>
    <name>TransferDialogSheet</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Передать диалог</translation>
    </message>
</context>
<context>
    <name>TransformerHelper</name>
    <message>
        <source>Less than minute ago</source>
        <translation>Меньше минуты назад</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Меньше часа назад</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Меньше суток назад</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Меньше недели назад</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>сек</translation>
    </message>
</context>
<context>
    <name>TwoColumns</name>
    <message>
        <source>Visits</source>
        <translation>Визиты</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Ключевое слово</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Источник перехода</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Кампания</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Источник</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Канал</translation>
    </message>
</context>
<context>
    <name>UpdateSheet</name>
    <message>
        <source>Update failed!</source>
        <translation>Не удалось обновить!</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Требуется обновление!</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Доступна новая версия</translation>
    </message>
    <message>
        <source>Failed to download update. Please try again</source>
        <translation>Не удалось загрузить обновление. Попробуйте ещё раз</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>Приложение устарело. Обновите его до последней версии, чтобы продолжить работу</translation>
    </message>
    <message>
        <source>Update the app for better performance and new features</source>
        <translation>Обновите приложение, чтобы оно работало лучше и получило новые функции</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Попробовать снова</translation>
    </message>
    <message>
        <source>Install and restart</source>
        <translation>Установить и перезапустить</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Загрузка обновления…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Download from website</source>
        <translation>Скачать с сайта</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Позже</translation>
    </message>
</context>
<context>
    <name>VistrelAllSessions</name>
    <message>
        <source>All sessions</source>
        <translation>Все сеансы</translation>
    </message>
</context>
<context>
    <name>VistrelCurrentPage</name>
    <message>
        <source>Last page not available</source>
        <translation>Последняя страница недоступна</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Сейчас</translation>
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
        <translation>Нет данных</translation>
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
    <name>VistrelInfoTVYView</name>
    <message>
        <source>Could not launch </source>
        <translation>Не удалось открыть </translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>Нет данных Vistrel</translation>
    </message>
    <message>
        <source>calls</source>
        <translation>звонков</translation>
    </message>
    <message>
        <source>for</source>
        <translation>за</translation>
    </message>
    <message>
        <source>days</source>
        <translation>дн.</translation>
    </message>
</context>
<context>
    <name>VistrelNoPeriodData</name>
    <message>
        <source>No data found for selected period</source>
        <translation>Нет данных за выбранный период</translation>
    </message>
</context>
<context>
    <name>VistrelSessionAge</name>
    <message>
        <source>More than week ago</source>
        <translation>Больше недели назад</translation>
    </message>
</context>
<context>
    <name>VistrelSessionList</name>
    <message>
        <source>from</source>
        <translation>от</translation>
    </message>
    <message>
        <source>to:</source>
        <translation>кому:</translation>
    </message>
    <message>
        <source>Call card</source>
        <translation>Карточка звонка</translation>
    </message>
</context>
<context>
    <name>VistrelSettingsView</name>
    <message>
        <source>Vistrel settings</source>
        <translation>Настройки Vistrel</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Срок в днях</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Сессий за период</translation>
    </message>
    <message>
        <source>Information to be displayed in Kelvora Vistrel</source>
        <translation>Информация для отображения в Kelvora Vistrel</translation>
    </message>
    <message>
        <source>Section &quot;Summary&quot;</source>
        <translation>Раздел «Сводка»</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>Все сессии за период</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>Топ-5 страниц за период</translation>
    </message>
</context>
<context>
    <name>VistrelTopPages</name>
    <message>
        <source>Top 5 visited pages</source>
        <translation>Топ-5 посещённых страниц</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Входящий вызов от</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Неизвестно</translation>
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

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="uk" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Licenses</source>
        <translation>Ліцензії</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Спілкуйтеся з клієнтами зручним для них каналом: телефоном або в месенджерах. Усі дзвінки й повідомлення надходять в єдиний інтерфейс. Отримуйте цінні відомості про клієнтів. Заощаджуйте близько 5 годин робочого часу на місяць на кожного менеджера.</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Умови використання</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Залишити відгук</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версію скопійовано в буфер обміну</translation>
    </message>
</context>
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
    <name>ActionsMenu</name>
    <message>
        <source>Call</source>
        <translation>Зателефонувати</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редагувати контакт</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Створити контакт</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Додати до наявного</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel інфо</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Надіслати дані клієнта в CRM</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Передати діалог</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentAnalysisSection</name>
    <message>
        <source>Refresh data</source>
        <translation>Оновити дані</translation>
    </message>
    <message>
        <source>Call summary</source>
        <translation>Підсумок дзвінка</translation>
    </message>
    <message>
        <source>Next steps</source>
        <translation>Наступні кроки</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallDetails</name>
    <message>
        <source>AI Voice Agent is talking with the client or analyzing the conversation. This may take a few minutes.</source>
        <translation>AI Voice Agent розмовляє з клієнтом або аналізує розмову. Це може тривати кілька хвилин.</translation>
    </message>
    <message>
        <source>An error occurred, so analysis details are not available for this call.</source>
        <translation>Сталася помилка, тому подробиці аналізу цього дзвінка недоступні.</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallInfoView</name>
    <message>
        <source>Retry</source>
        <translation>Повторити</translation>
    </message>
    <message>
        <source>Call processed successfully</source>
        <translation>Дзвінок успішно опрацьовано</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessButton</name>
    <message>
        <source>Process call</source>
        <translation>Опрацювати дзвінок</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessDialog</name>
    <message>
        <source>Process call</source>
        <translation>Опрацювати дзвінок</translation>
    </message>
    <message>
        <source>Select the reason</source>
        <translation>Оберіть причину</translation>
    </message>
    <message>
        <source>Failed to contact</source>
        <translation>Не вдалося зв’язатися</translation>
    </message>
    <message>
        <source>Contacted the client using another channel</source>
        <translation>Зв’язався з клієнтом іншим каналом</translation>
    </message>
    <message>
        <source>The client called back from another number</source>
        <translation>Клієнт передзвонив з іншого номера</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Інше</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Введіть текст</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
</context>
<context>
    <name>ApiException</name>
    <message>
        <source>Unable to save the call data</source>
        <translation>Не вдалося зберегти дані дзвінка</translation>
    </message>
    <message>
        <source>Call details not found</source>
        <translation>Подробиці дзвінка не знайдено</translation>
    </message>
    <message>
        <source>Unexpected call details response</source>
        <translation>Неочікувана відповідь із подробицями дзвінка</translation>
    </message>
    <message>
        <source>Unexpected check response</source>
        <translation>Неочікувана відповідь на позначення дзвінка</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Не вдалося обробити дані</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Немає підключення до інтернету</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Час очікування з’єднання вичерпано</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Час надсилання даних на сервер API вичерпано</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Час отримання відповіді вичерпано</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Недійсний SSL-сертифікат</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Запит скасовано</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Сервіс недоступний</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Помилка авторизації запиту</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Запитаний ресурс не знайдено</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Помилка через конфлікт даних</translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Забагато запитів</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Внутрішня помилка сервера</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Сталася неочікувана помилка</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Помилка формату даних</translation>
    </message>
    <message>
        <source>Unexpected voicebot calls response</source>
        <translation>Неочікувана відповідь сервера зі списком дзвінків голосового бота</translation>
    </message>
    <message>
        <source>User data not found. Please log in again.</source>
        <translation>Дані користувача не знайдено. Увійдіть знову.</translation>
    </message>
</context>
<context>
    <name>ApplicationSettingsView</name>
    <message>
        <source>Application settings</source>
        <translation>Налаштування застосунку</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Англійська</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Українська</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Болгарська</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Російська</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Польська</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Налаштування вікна застосунку</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Поверх усіх вікон</translation>
    </message>
    <message>
        <source>Expand call screen on incoming call</source>
        <translation>Розгортати екран дзвінка під час вхідного виклику</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Мова</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Вигляд</translation>
    </message>
    <message>
        <source>Use system settings</source>
        <translation>Використовувати системні налаштування</translation>
    </message>
    <message>
        <source>Light theme</source>
        <translation>Світла тема</translation>
    </message>
    <message>
        <source>Dark theme</source>
        <translation>Темна тема</translation>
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
        <translation>Шаблони</translation>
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
    <name>AutoAnswerItem</name>
    <message>
        <source>Auto answer</source>
        <translation>Автовідповідь</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Керується адміністратором</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Увімк.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Вимк.</translation>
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
    <name>BatteryOptimizationDialog</name>
    <message>
        <source>Turn on manually in phone settings</source>
        <translation>Увімкніть вручну в налаштуваннях телефона</translation>
    </message>
    <message>
        <source>Your phone doesn&apos;t let apps turn this on automatically. To keep receiving calls in the background:</source>
        <translation>Ваш телефон не дозволяє застосункам увімкнути це автоматично. Щоб і надалі отримувати дзвінки у фоновому режимі:</translation>
    </message>
    <message>
        <source>Open your phone&apos;s Settings app</source>
        <translation>Відкрийте застосунок «Налаштування» на телефоні</translation>
    </message>
    <message>
        <source>Find Battery (or a similarly named section)</source>
        <translation>Знайдіть розділ «Батарея» (або розділ зі схожою назвою)</translation>
    </message>
    <message>
        <source>Add Telvoy to the list of apps without battery restrictions</source>
        <translation>Додайте Telvoy до списку застосунків без обмежень використання батареї</translation>
    </message>
    <message>
        <source>Go to Settings</source>
        <translation>Перейти до налаштувань</translation>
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
    <name>CallActionsMenu</name>
    <message>
        <source>Send SMS</source>
        <translation>Надіслати SMS</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Переадресувати дзвінок</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Відповісти на дзвінок</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Завершити дзвінок</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Увімкнути мікрофон</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Вимкнути мікрофон</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Продовжити</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Утримання</translation>
    </message>
</context>
<context>
    <name>CallBarTransferButton</name>
    <message>
        <source>Transfer</source>
        <translation>Переадресувати</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Переадресація на </translation>
    </message>
</context>
<context>
    <name>CallCardCategoriesTab</name>
    <message>
        <source>Save categories</source>
        <translation>Зберегти категорії</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Додайте коментар до дзвінка...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Додати коментар</translation>
    </message>
</context>
<context>
    <name>CallCardDetailsTab</name>
    <message>
        <source>Call type</source>
        <translation>Тип дзвінка</translation>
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
        <translation>Співробітник</translation>
    </message>
    <message>
        <source>without answer</source>
        <translation>без відповіді</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>З’єднано з</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Тривалість</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Розмова</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Очікування</translation>
    </message>
</context>
<context>
    <name>CallCardView</name>
    <message>
        <source>Incoming</source>
        <translation>Вхідний</translation>
    </message>
    <message>
        <source>Incoming intercepted</source>
        <translation>Вхідний перехоплений</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Вихідний</translation>
    </message>
    <message>
        <source>Outgoing intercepted</source>
        <translation>Вихідний перехоплений</translation>
    </message>
    <message>
        <source>Callback</source>
        <translation>Зворотний дзвінок</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Внутрішній</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Досягнуто максимальної кількості активних дзвінків</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Скопійовано</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редагувати</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel інфо</translation>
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
        <source>Open in CRM:</source>
        <translation>Відкрити в CRM:</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Створити</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Додати до наявного</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Деталі</translation>
    </message>
    <message>
        <source>Categories and comment</source>
        <translation>Категорії та коментар</translation>
    </message>
</context>
<context>
    <name>CallCategoryBlock</name>
    <message>
        <source>Call categories and comment</source>
        <translation>Категорії та коментар дзвінка</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторити</translation>
    </message>
    <message>
        <source>Save categories</source>
        <translation>Зберегти категорії</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Додайте коментар до дзвінка...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Додати коментар</translation>
    </message>
</context>
<context>
    <name>CallCategorySelect</name>
    <message>
        <source>Select a call category</source>
        <translation>Оберіть категорію дзвінка</translation>
    </message>
    <message>
        <source>No options available</source>
        <translation>Немає доступних варіантів</translation>
    </message>
</context>
<context>
    <name>CallControls</name>
    <message>
        <source>Edit 
contact</source>
        <translation>Змінити 
контакт</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Створити 
контакт</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>Новий 
дзвінок</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Номеронабирач</translation>
    </message>
    <message>
        <source>Category and 
comment</source>
        <translation>Категорія та 
коментар</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Не реалізовано</translation>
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
    <name>CallHistorySettingsView</name>
    <message>
        <source>Call history settings</source>
        <translation>Налаштування історії дзвінків</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Період у днях</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Максимальна кількість дзвінків за період</translation>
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
    <name>CallRow</name>
    <message>
        <source>Incoming call</source>
        <translation>Вхідний дзвінок</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Виклик</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>На утриманні</translation>
    </message>
</context>
<context>
    <name>CallStatus</name>
    <message>
        <source>ANSWERED</source>
        <translation>Прийнятий</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>Без відповіді</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Зайнято</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Не вдався</translation>
    </message>
    <message>
        <source>CONGESTION</source>
        <translation>Мережа перевантажена</translation>
    </message>
    <message>
        <source>PROPER</source>
        <translation>Оброблений</translation>
    </message>
    <message>
        <source>REPEATED</source>
        <translation>Повторний</translation>
    </message>
    <message>
        <source>SUCCESS</source>
        <translation>Проаналізований</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>Помилка аналізу</translation>
    </message>
    <message>
        <source>IN_PROGRESS</source>
        <translation>Триває</translation>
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
        <translation>Від</translation>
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
    <name>ClientInfoView</name>
    <message>
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопійовано в буфер обміну</translation>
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
    <name>ClientsOnSiteView</name>
    <message>
        <source>Everyone is resting.</source>
        <translation>Усі відпочивають.</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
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
    <name>CloseDialogButton</name>
    <message>
        <source>Close dialog</source>
        <translation>Закрити вікно</translation>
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
    <name>ContactForms</name>
    <message>
        <source>The client could not be loaded</source>
        <translation>Не вдалося завантажити клієнта</translation>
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
    <message>
        <source>Transfer to </source>
        <translation>Переадресація на </translation>
    </message>
    <message>
        <source>EXT. NUMBER</source>
        <translation>ВНУТР. НОМЕР</translation>
    </message>
    <message>
        <source>EMAIL</source>
        <translation>ЕЛ. ПОШТА</translation>
    </message>
</context>
<context>
    <name>CoreAppBar</name>
    <message>
        <source>Create new contact</source>
        <translation>Створити новий контакт</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Оберіть статус</translation>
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
    <name>CoreCallBarView</name>
    <message>
        <source>Calling</source>
        <translation>Виклик</translation>
    </message>
    <message>
        <source>Spy call</source>
        <translation>Прослуховування</translation>
    </message>
</context>
<context>
    <name>CoreCallingCallBarView</name>
    <message>
        <source>Incoming call</source>
        <translation>Вхідний дзвінок</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Виклик</translation>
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
    <name>CoreDrawer</name>
    <message>
        <source>Online</source>
        <translation>У мережі</translation>
    </message>
    <message>
        <source>Do not disturb (1h)</source>
        <translation>Не турбувати (1 год)</translation>
    </message>
    <message>
        <source>Do not disturb (1d)</source>
        <translation>Не турбувати (1 д)</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Не турбувати</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Налаштування</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Зв’язатися з підтримкою</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Вийти</translation>
    </message>
    <message>
        <source>Internal number</source>
        <translation>Внутрішній номер</translation>
    </message>
    <message>
        <source>SIP</source>
        <translation>SIP</translation>
    </message>
    <message>
        <source>Project</source>
        <translation>Проєкт</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Оберіть статус</translation>
    </message>
    <message>
        <source>Your status affects operator availability in the project</source>
        <translation>Ваш статус впливає на доступність оператора в проєкті</translation>
    </message>
</context>
<context>
    <name>CoreNotificationsView</name>
    <message>
        <source>The call could not be transferred, it stays with you</source>
        <translation>Не вдалося переадресувати дзвінок, він залишається з вами</translation>
    </message>
    <message>
        <source>The connection with PBX servers was lost, the call was ended</source>
        <translation>З’єднання з серверами АТС втрачено, дзвінок завершено</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Не вдається встановити з’єднання з серверами АТС</translation>
    </message>
    <message>
        <source>New app version available</source>
        <translation>Доступна нова версія застосунку</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Оновити</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>Динаміки або мікрофон не виявлено чи вони не працюють</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторити</translation>
    </message>
    <message>
        <source>Your custom status no longer exists, you are switched to &quot;Do Not Disturb&quot;</source>
        <translation>Вашого статусу більше не існує, вас перемкнено в режим «Не турбувати»</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Вимкнути</translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>Під час зміни одного з аудіопристроїв сталася помилка</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Налаштування успішно збережено</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Ой! Під час збереження налаштувань щось пішло не так</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>Ви в режимі «Не турбувати»</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Не вдалося під’єднатися до розмови, спробуйте ще раз</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Завершіть дзвінок, перш ніж слухати новий</translation>
    </message>
</context>
<context>
    <name>CorePage</name>
    <message>
        <source>Messengers</source>
        <translation>Месенджери</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>Історія дзвінків</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набір номера</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Клієнти на сайті</translation>
    </message>
    <message>
        <source>Contact book</source>
        <translation>Контакти</translation>
    </message>
</context>
<context>
    <name>CoreWaitingCallListCallBarView</name>
    <message>
        <source>calls waiting</source>
        <translation>дзвінків в очікуванні</translation>
    </message>
</context>
<context>
    <name>CreateContactSheet</name>
    <message>
        <source>Select contact</source>
        <translation>Оберіть контакт</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Оберіть дію</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Створити новий контакт</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Додати до наявного</translation>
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
    <name>CustomStatusesSheet</name>
    <message>
        <source>Select reason for absence</source>
        <translation>Оберіть причину відсутності</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>No custom statuses available</source>
        <translation>Немає власних статусів</translation>
    </message>
</context>
<context>
    <name>DateTimeHelper</name>
    <message>
        <source>Today</source>
        <translation>Сьогодні</translation>
    </message>
    <message>
        <source>Yesterday</source>
        <translation>Учора</translation>
    </message>
</context>
<context>
    <name>DebugView</name>
    <message>
        <source>Debug</source>
        <translation>Налагодження</translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Вкажіть власний сервер реєстрації</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Зберегти</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>Сервер реєстрації користувача</translation>
    </message>
    <message>
        <source>The SIP credentials of this account are sent to this server.</source>
        <translation>SIP-облікові дані цього облікового запису надсилаються на цей сервер.</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Сервер реєстрації занадто короткий</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Сервер реєстрації занадто довгий</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Неправильний формат сервера реєстрації</translation>
    </message>
</context>
<context>
    <name>DeepLinkTextInputDialog</name>
    <message>
        <source>Enter message text</source>
        <translation>Введіть текст повідомлення</translation>
    </message>
    <message>
        <source>Enter the text that will be sent when opening the dialog</source>
        <translation>Введіть текст, який буде надіслано під час відкриття діалогу</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Введіть текст</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Відкрити</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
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
    <name>DepartmentsItem</name>
    <message>
        <source>Departments</source>
        <translation>Відділи</translation>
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
    <name>DialogInfoPanel</name>
    <message>
        <source>Request from site</source>
        <translation>Запит із сайту</translation>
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
        <source>It&apos;s you</source>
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
    <name>EndConversationAlert</name>
    <message>
        <source>You have an unsent message. If you close the chat now, it will be deleted</source>
        <translation>У вас є невідправлене повідомлення. Якщо закрити чат зараз, його буде видалено</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Ви впевнені, що хочете завершити розмову?</translation>
    </message>
    <message>
        <source>Close and delete</source>
        <translation>Закрити й видалити</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Так</translation>
    </message>
    <message>
        <source>Return to chat</source>
        <translation>Повернутися до чату</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Ні</translation>
    </message>
</context>
<context>
    <name>ErrorMapper</name>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Неправильний номер відправника або одержувача. Спробуйте ще раз або зверніться до </translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Номер, з якого ви намагалися надіслати SMS, не підтримує надсилання SMS або видалений з проєкту. Зверніться до </translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Вашого користувача видалено з поточного проєкту. Зверніться до </translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Сталася помилка. Спробуйте ще раз або зверніться до </translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Досягнуто ліміту надсилання SMS з цього номера. Зверніться до </translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>На балансі проєкту недостатньо коштів для надсилання SMS. Зверніться до адміністратора проєкту.</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Досягнуто максимальної довжини SMS.</translation>
    </message>
</context>
<context>
    <name>ErrorPage</name>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>Під час отримання даних сталася помилка. Оновіть дані кнопкою нижче.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Оновити</translation>
    </message>
</context>
<context>
    <name>HotkeyCaptureButton</name>
    <message>
        <source>Click to edit</source>
        <translation>Натисніть, щоб змінити</translation>
    </message>
</context>
<context>
    <name>HotkeysSettingsView</name>
    <message>
        <source>Hotkeys</source>
        <translation>Гарячі клавіші</translation>
    </message>
    <message>
        <source>Use A-Z or 0-9</source>
        <translation>Використовуйте A-Z або 0-9</translation>
    </message>
    <message>
        <source>This combination already exists</source>
        <translation>Така комбінація вже існує</translation>
    </message>
    <message>
        <source>is the base combination for all actions. You can only change the last key</source>
        <translation>— базова комбінація для всіх дій. Змінити можна лише останню клавішу</translation>
    </message>
    <message>
        <source>Answer call</source>
        <translation>Відповісти на дзвінок</translation>
    </message>
    <message>
        <source>Hang up / Reject call</source>
        <translation>Завершити / відхилити дзвінок</translation>
    </message>
    <message>
        <source>Restore all defaults</source>
        <translation>Відновити всі типові</translation>
    </message>
</context>
<context>
    <name>HyperlinkButton</name>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
    </message>
</context>
<context>
    <name>IntercomWebViewScreen</name>
    <message>
        <source>Contact support</source>
        <translation>Зв’язатися з підтримкою</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Failed to load chat</source>
        <translation>Не вдалося завантажити чат</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Повторити</translation>
    </message>
    <message>
        <source>This feature is not supported</source>
        <translation>Ця функція не підтримується</translation>
    </message>
</context>
<context>
    <name>LoginBloc</name>
    <message>
        <source>Please provide correct account</source>
        <translation>Вкажіть правильний акаунт</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Ім’я користувача не вказано</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Ім’я користувача закоротке</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Ім’я користувача задовге</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Ім’я користувача містить недопустимі символи</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Пароль не вказано</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Пароль закороткий</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Пароль задовгий</translation>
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
    <name>MediaPopup</name>
    <message>
        <source>Selected</source>
        <translation>Вибрано</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Надіслати</translation>
    </message>
</context>
<context>
    <name>MediaSettingsView</name>
    <message>
        <source>Media settings</source>
        <translation>Налаштування медіа</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>Немає кешованих файлів</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Розмір кешу</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Очистити кеш</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Тимчасові дані буде видалено. Це не вплине на ваші особисті файли й налаштування</translation>
    </message>
</context>
<context>
    <name>MediaViewer</name>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Відтворити</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>The picture cannot be shown</source>
        <translation>Не вдається показати зображення</translation>
    </message>
    <message>
        <source>The file cannot be played</source>
        <translation>Не вдається відтворити файл</translation>
    </message>
</context>
<context>
    <name>MenuTile</name>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Деталі</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Створити
контакт</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Додати до
наявного</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редагувати</translation>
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
        <source>Copy</source>
        <translation>Копіювати</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel інфо</translation>
    </message>
</context>
<context>
    <name>MessageBar</name>
    <message>
        <source>Dismiss</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
    </message>
</context>
<context>
    <name>MessengerBloc</name>
    <message>
        <source>Dialogue transferred successfully</source>
        <translation>Діалог успішно передано</translation>
    </message>
    <message>
        <source>Error while transferring dialogue</source>
        <translation>Помилка під час передавання діалогу</translation>
    </message>
    <message>
        <source>Dialog was not transferred, it has been automatically returned to the queue</source>
        <translation>Діалог не передано: його автоматично повернуто в чергу</translation>
    </message>
    <message>
        <source>Failed to close the dialog</source>
        <translation>Не вдалося закрити діалог</translation>
    </message>
    <message>
        <source>This dialog was automatically closed due to no response from the client</source>
        <translation>Діалог автоматично закрито: клієнт не відповів</translation>
    </message>
    <message>
        <source>The dialog has been returned to the queue because the client has been waiting for a reply for a long time</source>
        <translation>Діалог повернуто в чергу: клієнт надто довго чекав на відповідь</translation>
    </message>
    <message>
        <source>Failed to initiate dialog. The client already has an open dialog with a manager from your project</source>
        <translation>Не вдалося розпочати діалог. Клієнт уже має відкритий діалог із менеджером вашого проєкту</translation>
    </message>
    <message>
        <source>Message not delivered, the client may have deleted the dialog</source>
        <translation>Повідомлення не доставлено: можливо, клієнт видалив діалог</translation>
    </message>
    <message>
        <source>Bot was blocked</source>
        <translation>Бота заблоковано</translation>
    </message>
    <message>
        <source>The dialog has been closed and is no longer available</source>
        <translation>Діалог закрито, він більше недоступний</translation>
    </message>
    <message>
        <source>Please try again. If the error persists, contact our support service</source>
        <translation>Спробуйте ще раз. Якщо помилка повториться, зверніться до служби підтримки</translation>
    </message>
</context>
<context>
    <name>MessengerChannelDropdown</name>
    <message>
        <source>All channels</source>
        <translation>Усі канали</translation>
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
        <translation>Це не текстове повідомлення</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to open file {name}</source>
        <translation>Не вдалося відкрити файл {name}</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Не вдалося завантажити дані CRM</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Не вдалося надіслати повідомлення</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>Запит контактів успішно надіслано</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Непідтримуваний формат файлу</translation>
    </message>
    <message>
        <source>File {name} could not be read</source>
        <translation>Не вдалося прочитати файл {name}</translation>
    </message>
    <message>
        <source>File {name} is too large: the limit is {size}</source>
        <translation>Файл {name} завеликий: обмеження {size}</translation>
    </message>
    <message>
        <source>Files count limit exceeded: at most {limit}</source>
        <translation>Перевищено кількість файлів: не більше {limit}</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Дані успішно надіслано</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Не вдалося завантажити шаблони</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файли</translation>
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
    <name>MessengerDialogList</name>
    <message>
        <source>Refresh list</source>
        <translation>Оновити список</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>Нові запити</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Взяти діалог</translation>
    </message>
    <message>
        <source>My chats</source>
        <translation>Мої чати</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Закриті</translation>
    </message>
    <message>
        <source>Updated at</source>
        <translation>Оновлено о</translation>
    </message>
    <message>
        <source>To access all dialogs, contact your administrator</source>
        <translation>Щоб отримати доступ до всіх діалогів, зверніться до адміністратора</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>Тут поки немає діалогів</translation>
    </message>
</context>
<context>
    <name>MessengerDialogListModel</name>
    <message>
        <source>Image</source>
        <translation>Зображення</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Відео</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Аудіо</translation>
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
        <translation>Номер скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Request from site</source>
        <translation>Запит із сайту</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Запросити контактні дані</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Запросити номер телефону</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Надіслати дані клієнта в CRM</translation>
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
    <name>MessengerTile</name>
    <message>
        <source>Draft</source>
        <translation>Чернетка</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Ви:</translation>
    </message>
</context>
<context>
    <name>MessengerView</name>
    <message>
        <source>To get started with Kelvora Omnichannel Messenger — activate at least one integration with the messenger in the Integrations section of Kelvora: </source>
        <translation>Щоб почати роботу з Kelvora Omnichannel Messenger, підключіть принаймні одну інтеграцію з месенджером у розділі «Інтеграції» Kelvora: </translation>
    </message>
    <message>
        <source>The link is intended for another project. Please log in to the correct account.</source>
        <translation>Посилання призначене для іншого проєкту. Увійдіть у потрібний обліковий запис.</translation>
    </message>
</context>
<context>
    <name>NetworkIssuesCallToast</name>
    <message>
        <source>Network issues detected</source>
        <translation>Виявлено проблеми з мережею</translation>
    </message>
</context>
<context>
    <name>NetworkQualityInlineIndicator</name>
    <message>
        <source>Audio quality issues</source>
        <translation>Проблеми з якістю звуку</translation>
    </message>
    <message>
        <source>Some voice packets are lost or arriving unevenly. Audio may break up or distort during the call.</source>
        <translation>Частина голосових пакетів губиться або надходить нерівномірно. Звук під час дзвінка може перериватися або спотворюватися.</translation>
    </message>
</context>
<context>
    <name>NetworkQualityTestScreen</name>
    <message>
        <source>Connection quality</source>
        <translation>Якість з&apos;єднання</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>Мобільна мережа</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Інше</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Супутник</translation>
    </message>
    <message>
        <source>No interface</source>
        <translation>Немає інтерфейсу</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Добра</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Повільна</translation>
    </message>
    <message>
        <source>Unstable</source>
        <translation>Нестабільна</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Немає з&apos;єднання</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Тип підключення</translation>
    </message>
    <message>
        <source>Response time</source>
        <translation>Час відгуку</translation>
    </message>
    <message>
        <source>No internet access</source>
        <translation>Немає доступу до інтернету</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>Connection stability</source>
        <translation>Стабільність з&apos;єднання</translation>
    </message>
    <message>
        <source>Connection drops detected in the last 10 requests</source>
        <translation>Виявлено обриви з&apos;єднання в останніх 10 запитах</translation>
    </message>
    <message>
        <source>No drops detected</source>
        <translation>Обривів не виявлено</translation>
    </message>
    <message>
        <source>Slow connection detected. Call quality may be affected. Possible causes: weak Wi-Fi signal, VPN issues, or network congestion. Close apps consuming bandwidth or connect via cable. If the issue persists, restart your router or contact your system administrator.</source>
        <translation>Виявлено повільне з&apos;єднання. Це може погіршити якість дзвінків. Можливі причини: слабкий сигнал Wi-Fi, проблеми з VPN або перевантаження мережі. Закрийте застосунки, що витрачають трафік, або підключіться кабелем. Якщо проблема не зникає, перезавантажте роутер або зверніться до системного адміністратора.</translation>
    </message>
    <message>
        <source>Unstable connection detected. Calls may be interrupted. Possible causes: intermittent Wi-Fi signal, frequent network switching, router issues, or ISP outage. Connect via cable or restart your router. If the issue persists, contact your system administrator.</source>
        <translation>Виявлено нестабільне з&apos;єднання. Дзвінки можуть перериватися. Можливі причини: переривчастий сигнал Wi-Fi, часте перемикання мереж, проблеми з роутером або збій у провайдера. Підключіться кабелем або перезавантажте роутер. Якщо проблема не зникає, зверніться до системного адміністратора.</translation>
    </message>
</context>
<context>
    <name>NewCallSheet</name>
    <message>
        <source>New call</source>
        <translation>Новий дзвінок</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Немає підключення до інтернету</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>Намагаємося підключитися, перевірте з’єднання</translation>
    </message>
</context>
<context>
    <name>NotificationsAndSoundsSettingsView</name>
    <message>
        <source>Notifications and sounds</source>
        <translation>Сповіщення та звуки</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Невідомо</translation>
    </message>
    <message>
        <source>Devices</source>
        <translation>Пристрої</translation>
    </message>
    <message>
        <source>Audio input device</source>
        <translation>Пристрій введення звуку</translation>
    </message>
    <message>
        <source>Stop microphone test</source>
        <translation>Зупинити перевірку мікрофона</translation>
    </message>
    <message>
        <source>Test microphone</source>
        <translation>Перевірити мікрофон</translation>
    </message>
    <message>
        <source>Could not access the microphone</source>
        <translation>Не вдалося отримати доступ до мікрофона</translation>
    </message>
    <message>
        <source>Speak into your microphone — the bar should move.</source>
        <translation>Говоріть у мікрофон — смужка має рухатися.</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Пристрій виведення звуку</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Налаштування гучності</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Гучність мелодії дзвінка</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Файл мелодії дзвінка</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Вибрати файл</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>буде використано типову мелодію</translation>
    </message>
    <message>
        <source>Audios</source>
        <translation>Аудіофайли</translation>
    </message>
    <message>
        <source>Call sound notifications</source>
        <translation>Звукові сповіщення дзвінків</translation>
    </message>
    <message>
        <source>Play a sound when the client answers or ends the call</source>
        <translation>Відтворювати звук, коли клієнт відповідає або завершує дзвінок</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Налаштування сповіщень</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Месенджери</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Увімкнути push-сповіщення</translation>
    </message>
</context>
<context>
    <name>PermissionsControl</name>
    <message>
        <source>Allow recording audio</source>
        <translation>Дозволити запис звуку</translation>
    </message>
    <message>
        <source>Access to the microphone during calls</source>
        <translation>Доступ до мікрофона під час дзвінків</translation>
    </message>
    <message>
        <source>Notification sending</source>
        <translation>Надсилання сповіщень</translation>
    </message>
    <message>
        <source>Receive notifications in the app</source>
        <translation>Отримувати сповіщення в застосунку</translation>
    </message>
    <message>
        <source>Access to contacts</source>
        <translation>Доступ до контактів</translation>
    </message>
    <message>
        <source>Access to phone contacts book</source>
        <translation>Доступ до телефонної книги</translation>
    </message>
    <message>
        <source>Allow permissions</source>
        <translation>Надати дозволи</translation>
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
    <name>PrivacyPolicy</name>
    <message>
        <source>By continuing, you accept the</source>
        <translation>Продовжуючи, ви приймаєте</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Умови оферти</translation>
    </message>
    <message>
        <source>and</source>
        <translation>та</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Політику конфіденційності</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>Запит на видалення даних можна надіслати електронною поштою на адресу</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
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
    <name>ReopenDialogButton</name>
    <message>
        <source>Write</source>
        <translation>Написати</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Не вдалося надіслати повідомлення</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>Немає доступних номерів для надсилання SMS. Зверніться до адміністратора</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Досягнуто максимальної кількості активних дзвінків</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatView</name>
    <message>
        <source>support</source>
        <translation>служби підтримки</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>Немає доступних номерів для надсилання SMS. Зверніться до адміністратора</translation>
    </message>
    <message>
        <source>Sent to</source>
        <translation>Надіслано на</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номер скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Kelvora account or contact the project administrator.</source>
        <translation>У проєкті немає номерів, що підтримують надсилання SMS. Активуйте щонайменше 1 номер у своєму акаунті Kelvora або зверніться до адміністратора проєкту.</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Search</source>
        <translation>Пошук</translation>
    </message>
</context>
<context>
    <name>SettingsDebugView</name>
    <message>
        <source>Debug</source>
        <translation>Налагодження</translation>
    </message>
    <message>
        <source>Log File Management</source>
        <translation>Керування файлом журналу</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показати</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Стерти</translation>
    </message>
    <message>
        <source>Confirm Erase</source>
        <translation>Підтвердьте видалення</translation>
    </message>
    <message>
        <source>Are you sure you want to erase the log file? This action cannot be undone.</source>
        <translation>Ви впевнені, що хочете стерти файл журналу? Цю дію не можна скасувати.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>No log file found</source>
        <translation>Файл журналу не знайдено</translation>
    </message>
    <message>
        <source>Opened folder containing log file</source>
        <translation>Відкрито теку з файлом журналу</translation>
    </message>
    <message>
        <source>Failed to open log file location</source>
        <translation>Не вдалося відкрити розташування файлу журналу</translation>
    </message>
    <message>
        <source>Log file erased successfully</source>
        <translation>Файл журналу успішно стерто</translation>
    </message>
    <message>
        <source>Failed to erase log file</source>
        <translation>Не вдалося стерти файл журналу</translation>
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
        <translation>Центр дозволів</translation>
    </message>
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
    <message>
        <source>Application settings</source>
        <translation>Налаштування застосунку</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Налаштування медіа</translation>
    </message>
    <message>
        <source>Vistrel settings</source>
        <translation>Налаштування Vistrel</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Налаштування історії дзвінків</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Гарячі клавіші</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Підтримка</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Про програму</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Налагодження</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версію скопійовано в буфер обміну</translation>
    </message>
    <message>
        <source>Network quality monitor</source>
        <translation>Монітор якості мережі</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Сповіщення та звуки</translation>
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
    <name>SimplePage</name>
    <message>
        <source>Licenses</source>
        <translation>Ліцензії</translation>
    </message>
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
        <source>Vistrel info</source>
        <translation>Vistrel інфо</translation>
    </message>
    <message>
        <source>Call Info</source>
        <translation>Інформація про дзвінок</translation>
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
        <translation>Деякі файли завеликі й не будуть надіслані</translation>
    </message>
</context>
<context>
    <name>SizeLimitsLabel</name>
    <message>
        <source>File limits for %1</source>
        <translation>Обмеження файлів у %1</translation>
    </message>
    <message>
        <source>up to</source>
        <translation>до</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Зображення</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Відео</translation>
    </message>
    <message>
        <source>Other files</source>
        <translation>Інші файли</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>Діють обмеження розміру файлів</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Докладніше</translation>
    </message>
</context>
<context>
    <name>SmsActionsMenu</name>
    <message>
        <source>No vistrel info</source>
        <translation>Немає даних Vistrel</translation>
    </message>
</context>
<context>
    <name>SmsChatHost</name>
    <message>
        <source>Retry</source>
        <translation>Повторити</translation>
    </message>
</context>
<context>
    <name>SmsDialogPicker</name>
    <message>
        <source>Choose SMS dialog</source>
        <translation>Оберіть SMS-діалог</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Ви:</translation>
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
    <name>SmsNumberSheet</name>
    <message>
        <source>Send SMS from number:</source>
        <translation>Надіслати SMS з номера:</translation>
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
    <name>StrHelper</name>
    <message>
        <source>Waiting</source>
        <translation>Очікування</translation>
    </message>
</context>
<context>
    <name>SystemSettingsViewWidget</name>
    <message>
        <source>Permission center</source>
        <translation>Центр дозволів</translation>
    </message>
</context>
<context>
    <name>TVYDropRegion</name>
    <message>
        <source>Drop files here</source>
        <translation>Перетягніть файли сюди</translation>
    </message>
</context>
<context>
    <name>TemplatesSheet</name>
    <message>
        <source>Close</source>
        <translation>Закрити</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Шаблони відповідей</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Усі</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Telvoy section</source>
        <translation>Шаблони — це швидкі відповіді для спілкування з клієнтами. Зараз їх не додано. Щоб увімкнути, створіть їх в особистому кабінеті в розділі Telvoy</translation>
    </message>
</context>
<context>
    <name>TileAddButton</name>
    <message>
        <source>Add to existing</source>
        <translation>Додати до наявного</translation>
    </message>
</context>
<context>
    <name>TileCallButton</name>
    <message>
        <source>Call</source>
        <translation>Зателефонувати</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Досягнуто максимальної кількості активних дзвінків</translation>
    </message>
</context>
<context>
    <name>TileTransferButton</name>
    <message>
        <source>Transfer call</source>
        <translation>Переадресувати дзвінок</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Переадресація на </translation>
    </message>
</context>
<context>
    <name>TileTransferDialogButton</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Передати діалог</translation>
    </message>
</context>
<context>
    <name>TransferCallSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Переадресувати дзвінок</translation>
    </message>
</context>
<context>
    <name>TransferDialogSheet</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Передати діалог</translation>
    </message>
</context>
<context>
    <name>TransformerHelper</name>
    <message>
        <source>Less than minute ago</source>
        <translation>Менше хвилини тому</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Менше години тому</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Менше доби тому</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Менше тижня тому</translation>
    </message>
    <message>
        <source>min</source>
        <translation>хв</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>с</translation>
    </message>
</context>
<context>
    <name>TwoColumns</name>
    <message>
        <source>Visits</source>
        <translation>Візити</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Ключове слово</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Джерело переходу</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Кампанія</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Джерело</translation>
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
        <translation>Не вдалося оновити!</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Потрібне оновлення!</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Доступна нова версія</translation>
    </message>
    <message>
        <source>Failed to download update. Please try again</source>
        <translation>Не вдалося завантажити оновлення. Спробуйте ще раз</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>Застосунок застарів. Оновіть його до останньої версії, щоб продовжити роботу</translation>
    </message>
    <message>
        <source>Update the app for better performance and new features</source>
        <translation>Оновіть застосунок, щоб він працював краще й отримав нові функції</translation>
    </message>
    <message>
        <source>Try again</source>
        <translation>Спробувати знову</translation>
    </message>
    <message>
        <source>Install and restart</source>
        <translation>Встановити й перезапустити</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Завантажити</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Завантаження оновлення…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Скасувати</translation>
    </message>
    <message>
        <source>Download from website</source>
        <translation>Завантажити з сайту</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Пізніше</translation>
    </message>
</context>
<context>
    <name>VistrelAllSessions</name>
    <message>
        <source>All sessions</source>
        <translation>Усі сеанси</translation>
    </message>
</context>
<context>
    <name>VistrelCurrentPage</name>
    <message>
        <source>Last page not available</source>
        <translation>Остання сторінка недоступна</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Зараз</translation>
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
        <translation>Немає даних</translation>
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
    <name>VistrelInfoTVYView</name>
    <message>
        <source>Could not launch </source>
        <translation>Не вдалося відкрити </translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>Немає даних Vistrel</translation>
    </message>
    <message>
        <source>calls</source>
        <translation>дзвінків</translation>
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
        <translation>Немає даних за обраний період</translation>
    </message>
</context>
<context>
    <name>VistrelSessionAge</name>
    <message>
        <source>More than week ago</source>
        <translation>Понад тиждень тому</translation>
    </message>
</context>
<context>
    <name>VistrelSessionList</name>
    <message>
        <source>from</source>
        <translation>від</translation>
    </message>
    <message>
        <source>to:</source>
        <translation>кому:</translation>
    </message>
    <message>
        <source>Call card</source>
        <translation>Картка дзвінка</translation>
    </message>
</context>
<context>
    <name>VistrelSettingsView</name>
    <message>
        <source>Vistrel settings</source>
        <translation>Налаштування Vistrel</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Термін у днях</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Сесій за період</translation>
    </message>
    <message>
        <source>Information to be displayed in Kelvora Vistrel</source>
        <translation>Інформація для показу в Kelvora Vistrel</translation>
    </message>
    <message>
        <source>Section &quot;Summary&quot;</source>
        <translation>Розділ «Зведення»</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>Усі сесії за період</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>Топ-5 сторінок за період</translation>
    </message>
</context>
<context>
    <name>VistrelTopPages</name>
    <message>
        <source>Top 5 visited pages</source>
        <translation>Топ-5 відвіданих сторінок</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Вхідний дзвінок від</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>Невідомо</translation>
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

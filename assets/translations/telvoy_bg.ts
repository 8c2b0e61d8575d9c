<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg" sourcelanguage="en">
<context>
    <name>AboutView</name>
    <message>
        <source>Licenses</source>
        <translation>Лицензи</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
    <message>
        <source>Communicate with users through the channel that suits them best: by phone or in messengers. All calls and messages are routed to a single interface. Get valuable customer insights. Save about 5 hours of working time per month per manager.</source>
        <translation>Общувайте с клиентите по най-удобния за тях канал: по телефона или в месинджъри. Всички обаждания и съобщения постъпват в единен интерфейс. Получавайте ценна информация за клиентите. Спестявайте около 5 часа работно време на месец за всеки мениджър.</translation>
    </message>
    <message>
        <source>Terms of Use</source>
        <translation>Условия за ползване</translation>
    </message>
    <message>
        <source>Leave feedback</source>
        <translation>Оставете отзив</translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версията е копирана в клипборда</translation>
    </message>
</context>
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
    <name>ActionsMenu</name>
    <message>
        <source>Call</source>
        <translation>Обаждане</translation>
    </message>
    <message>
        <source>Edit contact</source>
        <translation>Редактиране на контакт</translation>
    </message>
    <message>
        <source>Create contact</source>
        <translation>Създаване на контакт</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добавяне към съществуващ</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Изпращане на данните на клиента в CRM</translation>
    </message>
    <message>
        <source>Transfer dialog</source>
        <translation>Прехвърляне на диалога</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentAnalysisSection</name>
    <message>
        <source>Refresh data</source>
        <translation>Обнови данните</translation>
    </message>
    <message>
        <source>Call summary</source>
        <translation>Обобщение на обаждането</translation>
    </message>
    <message>
        <source>Next steps</source>
        <translation>Следващи стъпки</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallDetails</name>
    <message>
        <source>AI Voice Agent is talking with the client or analyzing the conversation. This may take a few minutes.</source>
        <translation>AI Voice Agent разговаря с клиента или анализира разговора. Това може да отнеме няколко минути.</translation>
    </message>
    <message>
        <source>An error occurred, so analysis details are not available for this call.</source>
        <translation>Възникна грешка, затова подробностите от анализа на това обаждане не са налични.</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentCallInfoView</name>
    <message>
        <source>Retry</source>
        <translation>Опитай отново</translation>
    </message>
    <message>
        <source>Call processed successfully</source>
        <translation>Обаждането е обработено успешно</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessButton</name>
    <message>
        <source>Process call</source>
        <translation>Обработи обаждането</translation>
    </message>
</context>
<context>
    <name>AiVoiceAgentProcessDialog</name>
    <message>
        <source>Process call</source>
        <translation>Обработи обаждането</translation>
    </message>
    <message>
        <source>Select the reason</source>
        <translation>Изберете причината</translation>
    </message>
    <message>
        <source>Failed to contact</source>
        <translation>Не успях да се свържа</translation>
    </message>
    <message>
        <source>Contacted the client using another channel</source>
        <translation>Свързах се с клиента по друг канал</translation>
    </message>
    <message>
        <source>The client called back from another number</source>
        <translation>Клиентът се обади от друг номер</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Друго</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Въведете текста</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
</context>
<context>
    <name>ApiException</name>
    <message>
        <source>Unable to save the call data</source>
        <translation>Данните за обаждането не можаха да бъдат запазени</translation>
    </message>
    <message>
        <source>Call details not found</source>
        <translation>Подробностите за обаждането не са намерени</translation>
    </message>
    <message>
        <source>Unexpected call details response</source>
        <translation>Неочакван отговор с подробности за обаждането</translation>
    </message>
    <message>
        <source>Unexpected check response</source>
        <translation>Неочакван отговор при отбелязване на обаждането</translation>
    </message>
    <message>
        <source>Unable to process the data</source>
        <translation>Данните не могат да бъдат обработени</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Няма връзка с интернет</translation>
    </message>
    <message>
        <source>Connection request timeout</source>
        <translation>Времето за изчакване на връзката изтече</translation>
    </message>
    <message>
        <source>Send timeout in connection with API server</source>
        <translation>Времето за изпращане към API сървъра изтече</translation>
    </message>
    <message>
        <source>Connection receive timeout</source>
        <translation>Времето за получаване на отговор изтече</translation>
    </message>
    <message>
        <source>Invalid SSL certificate</source>
        <translation>Невалиден SSL сертификат</translation>
    </message>
    <message>
        <source>Request Cancelled</source>
        <translation>Заявката е отменена</translation>
    </message>
    <message>
        <source>Service unavailable</source>
        <translation>Услугата не е достъпна</translation>
    </message>
    <message>
        <source>Unauthorized request error occurred</source>
        <translation>Грешка при оторизация на заявката</translation>
    </message>
    <message>
        <source>Not found request error occurred</source>
        <translation>Заявеният ресурс не е намерен</translation>
    </message>
    <message>
        <source>Error due to a conflict</source>
        <translation>Грешка поради конфликт на данните</translation>
    </message>
    <message>
        <source>Too many requests</source>
        <translation>Твърде много заявки</translation>
    </message>
    <message>
        <source>Internal Server Error</source>
        <translation>Вътрешна грешка на сървъра</translation>
    </message>
    <message>
        <source>Unexpected error occurred</source>
        <translation>Възникна неочаквана грешка</translation>
    </message>
    <message>
        <source>Format error occurred</source>
        <translation>Грешка във формата на данните</translation>
    </message>
    <message>
        <source>Unexpected voicebot calls response</source>
        <translation>Неочакван отговор на сървъра със списъка на обажданията на гласовия бот</translation>
    </message>
    <message>
        <source>User data not found. Please log in again.</source>
        <translation>Данните на потребителя не са намерени. Моля, влезте отново.</translation>
    </message>
</context>
<context>
    <name>ApplicationSettingsView</name>
    <message>
        <source>Application settings</source>
        <translation>Настройки на приложението</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Английски</translation>
    </message>
    <message>
        <source>Ukrainian</source>
        <translation>Украински</translation>
    </message>
    <message>
        <source>Bulgarian</source>
        <translation>Български</translation>
    </message>
    <message>
        <source>Russian</source>
        <translation>Руски</translation>
    </message>
    <message>
        <source>Polish</source>
        <translation>Полски</translation>
    </message>
    <message>
        <source>Application window settings</source>
        <translation>Настройки на прозореца на приложението</translation>
    </message>
    <message>
        <source>Always on top</source>
        <translation>Винаги отгоре</translation>
    </message>
    <message>
        <source>Expand call screen on incoming call</source>
        <translation>Разгъване на екрана за обаждане при входящо обаждане</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Език</translation>
    </message>
    <message>
        <source>Appearance</source>
        <translation>Облик</translation>
    </message>
    <message>
        <source>Use system settings</source>
        <translation>Използване на системните настройки</translation>
    </message>
    <message>
        <source>Light theme</source>
        <translation>Светла тема</translation>
    </message>
    <message>
        <source>Dark theme</source>
        <translation>Тъмна тема</translation>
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
    <name>AutoAnswerItem</name>
    <message>
        <source>Auto answer</source>
        <translation>Автоматичен отговор</translation>
    </message>
    <message>
        <source>Managed by administrator</source>
        <translation>Управлява се от администратора</translation>
    </message>
    <message>
        <source>On</source>
        <translation>Вкл.</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Изкл.</translation>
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
    <name>BatteryOptimizationDialog</name>
    <message>
        <source>Turn on manually in phone settings</source>
        <translation>Включете ръчно от настройките на телефона</translation>
    </message>
    <message>
        <source>Your phone doesn&apos;t let apps turn this on automatically. To keep receiving calls in the background:</source>
        <translation>Телефонът ви не позволява на приложенията да включат това автоматично. За да продължите да получавате обаждания във фонов режим:</translation>
    </message>
    <message>
        <source>Open your phone&apos;s Settings app</source>
        <translation>Отворете приложението „Настройки“ на телефона</translation>
    </message>
    <message>
        <source>Find Battery (or a similarly named section)</source>
        <translation>Намерете „Батерия“ (или раздел с подобно име)</translation>
    </message>
    <message>
        <source>Add Telvoy to the list of apps without battery restrictions</source>
        <translation>Добавете Telvoy към списъка с приложения без ограничения за батерията</translation>
    </message>
    <message>
        <source>Go to Settings</source>
        <translation>Към настройките</translation>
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
    <name>CallActionsMenu</name>
    <message>
        <source>Send SMS</source>
        <translation>Изпрати SMS</translation>
    </message>
    <message>
        <source>Transfer call</source>
        <translation>Прехвърли обаждането</translation>
    </message>
    <message>
        <source>Pick up call</source>
        <translation>Вдигни обаждането</translation>
    </message>
    <message>
        <source>Hangup call</source>
        <translation>Затвори обаждането</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Включи микрофона</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Изключи микрофона</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Продължи</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Задържане</translation>
    </message>
</context>
<context>
    <name>CallBarTransferButton</name>
    <message>
        <source>Transfer</source>
        <translation>Прехвърляне</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Прехвърляне към </translation>
    </message>
</context>
<context>
    <name>CallCardCategoriesTab</name>
    <message>
        <source>Save categories</source>
        <translation>Запази категориите</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Добавете коментар към обаждането...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Добави коментар</translation>
    </message>
</context>
<context>
    <name>CallCardDetailsTab</name>
    <message>
        <source>Call type</source>
        <translation>Вид обаждане</translation>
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
        <translation>Служител</translation>
    </message>
    <message>
        <source>without answer</source>
        <translation>без отговор</translation>
    </message>
    <message>
        <source>Connected to</source>
        <translation>Свързано с</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Продължителност</translation>
    </message>
    <message>
        <source>Conversation</source>
        <translation>Разговор</translation>
    </message>
    <message>
        <source>Waiting</source>
        <translation>Изчакване</translation>
    </message>
</context>
<context>
    <name>CallCardView</name>
    <message>
        <source>Incoming</source>
        <translation>Входящо</translation>
    </message>
    <message>
        <source>Incoming intercepted</source>
        <translation>Входящо прихванато</translation>
    </message>
    <message>
        <source>Outgoing</source>
        <translation>Изходящо</translation>
    </message>
    <message>
        <source>Outgoing intercepted</source>
        <translation>Изходящо прихванато</translation>
    </message>
    <message>
        <source>Callback</source>
        <translation>Обратно обаждане</translation>
    </message>
    <message>
        <source>Internal</source>
        <translation>Вътрешно</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнахте максималния брой активни разговори</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Копирано</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактирай</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копирай</translation>
    </message>
    <message>
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
    <message>
        <source>Send SMS</source>
        <translation>Изпрати SMS</translation>
    </message>
    <message>
        <source>Call</source>
        <translation>Обаждане</translation>
    </message>
    <message>
        <source>Open in CRM:</source>
        <translation>Отвори в CRM:</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Създай</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добавяне към съществуващ</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <source>Categories and comment</source>
        <translation>Категории и коментар</translation>
    </message>
</context>
<context>
    <name>CallCategoryBlock</name>
    <message>
        <source>Call categories and comment</source>
        <translation>Категории и коментар на обаждането</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Опитай отново</translation>
    </message>
    <message>
        <source>Save categories</source>
        <translation>Запази категориите</translation>
    </message>
    <message>
        <source>Add a comment to the call...</source>
        <translation>Добавете коментар към обаждането...</translation>
    </message>
    <message>
        <source>Add comment</source>
        <translation>Добави коментар</translation>
    </message>
</context>
<context>
    <name>CallCategorySelect</name>
    <message>
        <source>Select a call category</source>
        <translation>Изберете категория на обаждането</translation>
    </message>
    <message>
        <source>No options available</source>
        <translation>Няма налични опции</translation>
    </message>
</context>
<context>
    <name>CallControls</name>
    <message>
        <source>Edit 
contact</source>
        <translation>Редактирай 
контакт</translation>
    </message>
    <message>
        <source>Create 
contact</source>
        <translation>Създай 
контакт</translation>
    </message>
    <message>
        <source>New 
call</source>
        <translation>Ново 
обаждане</translation>
    </message>
    <message>
        <source>Dialer call</source>
        <translation>Набиране</translation>
    </message>
    <message>
        <source>Category and 
comment</source>
        <translation>Категория и 
коментар</translation>
    </message>
    <message>
        <source>Not implement</source>
        <translation>Не е реализирано</translation>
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
    <name>CallHistorySettingsView</name>
    <message>
        <source>Call history settings</source>
        <translation>Настройки на историята на обажданията</translation>
    </message>
    <message>
        <source>Days period</source>
        <translation>Период в дни</translation>
    </message>
    <message>
        <source>Maximum number of calls per period</source>
        <translation>Максимален брой обаждания за периода</translation>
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
    <name>CallRow</name>
    <message>
        <source>Incoming call</source>
        <translation>Входящо обаждане</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Набиране</translation>
    </message>
    <message>
        <source>On hold</source>
        <translation>Задържан</translation>
    </message>
</context>
<context>
    <name>CallStatus</name>
    <message>
        <source>ANSWERED</source>
        <translation>Отговорен</translation>
    </message>
    <message>
        <source>NO ANSWER</source>
        <translation>Без отговор</translation>
    </message>
    <message>
        <source>BUSY</source>
        <translation>Заето</translation>
    </message>
    <message>
        <source>FAILED</source>
        <translation>Неуспешен</translation>
    </message>
    <message>
        <source>CONGESTION</source>
        <translation>Мрежата е претоварена</translation>
    </message>
    <message>
        <source>PROPER</source>
        <translation>Обработен</translation>
    </message>
    <message>
        <source>REPEATED</source>
        <translation>Повторен</translation>
    </message>
    <message>
        <source>SUCCESS</source>
        <translation>Анализиран</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>Грешка при анализа</translation>
    </message>
    <message>
        <source>IN_PROGRESS</source>
        <translation>В процес</translation>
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
        <translation>До</translation>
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
    <name>ClientInfoView</name>
    <message>
        <source>Copy</source>
        <translation>Копирай</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номерът е копиран в клипборда</translation>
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
    <name>ClientsOnSiteView</name>
    <message>
        <source>Everyone is resting.</source>
        <translation>Всички почиват.</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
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
    <name>CloseDialogButton</name>
    <message>
        <source>Close dialog</source>
        <translation>Затвори прозореца</translation>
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
    <name>ContactForms</name>
    <message>
        <source>The client could not be loaded</source>
        <translation>Клиентът не можа да бъде зареден</translation>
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
    <message>
        <source>Transfer to </source>
        <translation>Прехвърляне към </translation>
    </message>
    <message>
        <source>EXT. NUMBER</source>
        <translation>ВЪТР. НОМЕР</translation>
    </message>
    <message>
        <source>EMAIL</source>
        <translation>ИМЕЙЛ</translation>
    </message>
</context>
<context>
    <name>CoreAppBar</name>
    <message>
        <source>Create new contact</source>
        <translation>Създай нов контакт</translation>
    </message>
    <message>
        <source>Select status</source>
        <translation>Изберете статус</translation>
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
    <name>CoreCallBarView</name>
    <message>
        <source>Calling</source>
        <translation>Набиране</translation>
    </message>
    <message>
        <source>Spy call</source>
        <translation>Подслушване</translation>
    </message>
</context>
<context>
    <name>CoreCallingCallBarView</name>
    <message>
        <source>Incoming call</source>
        <translation>Входящо обаждане</translation>
    </message>
    <message>
        <source>Calling</source>
        <translation>Набиране</translation>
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
    <name>CoreDrawer</name>
    <message>
        <source>Online</source>
        <translation>На линия</translation>
    </message>
    <message>
        <source>Do not disturb (1h)</source>
        <translation>Не безпокойте (1 ч)</translation>
    </message>
    <message>
        <source>Do not disturb (1d)</source>
        <translation>Не безпокойте (1 д)</translation>
    </message>
    <message>
        <source>Do not disturb</source>
        <translation>Не безпокойте</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Contact support</source>
        <translation>Връзка с поддръжката</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>Изход</translation>
    </message>
    <message>
        <source>Internal number</source>
        <translation>Вътрешен номер</translation>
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
        <translation>Изберете статус</translation>
    </message>
    <message>
        <source>Your status affects operator availability in the project</source>
        <translation>Статусът ви влияе на достъпността на оператора в проекта</translation>
    </message>
</context>
<context>
    <name>CoreNotificationsView</name>
    <message>
        <source>The call could not be transferred, it stays with you</source>
        <translation>Обаждането не можа да бъде прехвърлено, остава при вас</translation>
    </message>
    <message>
        <source>The connection with PBX servers was lost, the call was ended</source>
        <translation>Връзката със сървърите на централата беше загубена, разговорът е прекратен</translation>
    </message>
    <message>
        <source>Unable to establish connection with PBX servers</source>
        <translation>Не може да се установи връзка със сървърите на централата</translation>
    </message>
    <message>
        <source>New app version available</source>
        <translation>Налична е нова версия на приложението</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Обнови</translation>
    </message>
    <message>
        <source>The speakers or microphone are not detected or are not working</source>
        <translation>Високоговорителите или микрофонът не са открити или не работят</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Опитай отново</translation>
    </message>
    <message>
        <source>Your custom status no longer exists, you are switched to &quot;Do Not Disturb&quot;</source>
        <translation>Вашият статус вече не съществува, превключени сте на „Не безпокойте“</translation>
    </message>
    <message>
        <source>Disable</source>
        <translation>Изключи</translation>
    </message>
    <message>
        <source>An error occurred while changing one of the audio devices</source>
        <translation>Възникна грешка при смяната на едно от аудиоустройствата</translation>
    </message>
    <message>
        <source>Settings saved successfully</source>
        <translation>Настройките са запазени успешно</translation>
    </message>
    <message>
        <source>Oops! Something went wrong while saving the settings</source>
        <translation>Опа! Нещо се обърка при запазването на настройките</translation>
    </message>
    <message>
        <source>You are in Do Not Disturb mode</source>
        <translation>Вие сте в режим „Не безпокойте“</translation>
    </message>
    <message>
        <source>Failed to connect to the dialog, please try again</source>
        <translation>Неуспешно свързване с разговора, опитайте отново</translation>
    </message>
    <message>
        <source>Finish the call before starting to listen to a new one</source>
        <translation>Приключете разговора, преди да слушате нов</translation>
    </message>
</context>
<context>
    <name>CorePage</name>
    <message>
        <source>Messengers</source>
        <translation>Месинджъри</translation>
    </message>
    <message>
        <source>Call History</source>
        <translation>История на обажданията</translation>
    </message>
    <message>
        <source>Dialer</source>
        <translation>Набиране</translation>
    </message>
    <message>
        <source>Clients on site</source>
        <translation>Клиенти на сайта</translation>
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
        <translation>чакащи обаждания</translation>
    </message>
</context>
<context>
    <name>CreateContactSheet</name>
    <message>
        <source>Select contact</source>
        <translation>Изберете контакт</translation>
    </message>
    <message>
        <source>Select action</source>
        <translation>Изберете действие</translation>
    </message>
    <message>
        <source>Create new contact</source>
        <translation>Създай нов контакт</translation>
    </message>
    <message>
        <source>Add to existing</source>
        <translation>Добави към съществуващ</translation>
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
    <name>CustomStatusesSheet</name>
    <message>
        <source>Select reason for absence</source>
        <translation>Изберете причина за отсъствие</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>No custom statuses available</source>
        <translation>Няма персонализирани статуси</translation>
    </message>
</context>
<context>
    <name>DateTimeHelper</name>
    <message>
        <source>Today</source>
        <translation>Днес</translation>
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
        <translation>Отстраняване на грешки</translation>
    </message>
    <message>
        <source>Provide custom registration server</source>
        <translation>Посочете собствен сървър за регистрация</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Запазване</translation>
    </message>
    <message>
        <source>User registration server</source>
        <translation>Сървър за регистрация на потребителя</translation>
    </message>
    <message>
        <source>The SIP credentials of this account are sent to this server.</source>
        <translation>SIP данните за вход на този акаунт се изпращат към този сървър.</translation>
    </message>
    <message>
        <source>Registration server is too short</source>
        <translation>Сървърът за регистрация е твърде кратък</translation>
    </message>
    <message>
        <source>Registration server is too long</source>
        <translation>Сървърът за регистрация е твърде дълъг</translation>
    </message>
    <message>
        <source>Registration server is wrong format</source>
        <translation>Грешен формат на сървъра за регистрация</translation>
    </message>
</context>
<context>
    <name>DeepLinkTextInputDialog</name>
    <message>
        <source>Enter message text</source>
        <translation>Въведете текст на съобщението</translation>
    </message>
    <message>
        <source>Enter the text that will be sent when opening the dialog</source>
        <translation>Въведете текста, който ще бъде изпратен при отваряне на диалога</translation>
    </message>
    <message>
        <source>Enter the text</source>
        <translation>Въведете текста</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Отвори</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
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
    <name>DepartmentsItem</name>
    <message>
        <source>Departments</source>
        <translation>Отдели</translation>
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
    <name>DialogInfoPanel</name>
    <message>
        <source>Request from site</source>
        <translation>Запитване от сайта</translation>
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
        <source>It&apos;s you</source>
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
    <name>EndConversationAlert</name>
    <message>
        <source>You have an unsent message. If you close the chat now, it will be deleted</source>
        <translation>Имате неизпратено съобщение. Ако затворите чата сега, то ще бъде изтрито</translation>
    </message>
    <message>
        <source>Are you sure you want to end the conversation?</source>
        <translation>Сигурни ли сте, че искате да приключите разговора?</translation>
    </message>
    <message>
        <source>Close and delete</source>
        <translation>Затваряне и изтриване</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>Return to chat</source>
        <translation>Обратно към чата</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Не</translation>
    </message>
</context>
<context>
    <name>ErrorMapper</name>
    <message>
        <source>Invalid sender or recipient number. Please try again or contact </source>
        <translation>Невалиден номер на подателя или получателя. Опитайте отново или се свържете с </translation>
    </message>
    <message>
        <source>The number from which an attempt was made to send SMS does not support sending SMS or has been deleted from the project. Please contact </source>
        <translation>Номерът, от който опитахте да изпратите SMS, не поддържа изпращане на SMS или е премахнат от проекта. Свържете се с </translation>
    </message>
    <message>
        <source>Your user has been removed from the current project. Please contact </source>
        <translation>Вашият потребител е премахнат от текущия проект. Свържете се с </translation>
    </message>
    <message>
        <source>An error has occurred, please try again or contact </source>
        <translation>Възникна грешка. Опитайте отново или се свържете с </translation>
    </message>
    <message>
        <source>The limit for sending SMS messages from this number has been reached. Please contact </source>
        <translation>Достигнат е лимитът за изпращане на SMS от този номер. Свържете се с </translation>
    </message>
    <message>
        <source>There are not enough funds on the project balance to send SMS messages. Please contact the project administrator.</source>
        <translation>Няма достатъчно средства в баланса на проекта за изпращане на SMS. Свържете се с администратора на проекта.</translation>
    </message>
    <message>
        <source>Maximum SMS message length reached.</source>
        <translation>Достигната е максималната дължина на SMS.</translation>
    </message>
</context>
<context>
    <name>ErrorPage</name>
    <message>
        <source>An error occurred while retrieving data. Please reload your data using the button below.</source>
        <translation>Възникна грешка при извличането на данните. Моля, презаредете ги с бутона по-долу.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Презареди</translation>
    </message>
</context>
<context>
    <name>HotkeyCaptureButton</name>
    <message>
        <source>Click to edit</source>
        <translation>Щракнете, за да редактирате</translation>
    </message>
</context>
<context>
    <name>HotkeysSettingsView</name>
    <message>
        <source>Hotkeys</source>
        <translation>Бързи клавиши</translation>
    </message>
    <message>
        <source>Use A-Z or 0-9</source>
        <translation>Използвайте A-Z или 0-9</translation>
    </message>
    <message>
        <source>This combination already exists</source>
        <translation>Тази комбинация вече съществува</translation>
    </message>
    <message>
        <source>is the base combination for all actions. You can only change the last key</source>
        <translation>е основната комбинация за всички действия. Можете да промените само последния клавиш</translation>
    </message>
    <message>
        <source>Answer call</source>
        <translation>Отговор на обаждане</translation>
    </message>
    <message>
        <source>Hang up / Reject call</source>
        <translation>Затваряне / отхвърляне на обаждане</translation>
    </message>
    <message>
        <source>Restore all defaults</source>
        <translation>Възстановяване на всички стандартни</translation>
    </message>
</context>
<context>
    <name>HyperlinkButton</name>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
    </message>
</context>
<context>
    <name>IntercomWebViewScreen</name>
    <message>
        <source>Contact support</source>
        <translation>Връзка с поддръжката</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>Failed to load chat</source>
        <translation>Чатът не можа да се зареди</translation>
    </message>
    <message>
        <source>Retry</source>
        <translation>Опитай отново</translation>
    </message>
    <message>
        <source>This feature is not supported</source>
        <translation>Тази функция не се поддържа</translation>
    </message>
</context>
<context>
    <name>LoginBloc</name>
    <message>
        <source>Please provide correct account</source>
        <translation>Моля, посочете правилен акаунт</translation>
    </message>
    <message>
        <source>Username is empty</source>
        <translation>Потребителското име е празно</translation>
    </message>
    <message>
        <source>Username too short</source>
        <translation>Потребителското име е твърде кратко</translation>
    </message>
    <message>
        <source>Username too long</source>
        <translation>Потребителското име е твърде дълго</translation>
    </message>
    <message>
        <source>Username contains invalid characters</source>
        <translation>Потребителското име съдържа недопустими знаци</translation>
    </message>
    <message>
        <source>Password is empty</source>
        <translation>Паролата е празна</translation>
    </message>
    <message>
        <source>Password too short</source>
        <translation>Паролата е твърде кратка</translation>
    </message>
    <message>
        <source>Password too long</source>
        <translation>Паролата е твърде дълга</translation>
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
    <name>MediaPopup</name>
    <message>
        <source>Selected</source>
        <translation>Избрани</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Изпрати</translation>
    </message>
</context>
<context>
    <name>MediaSettingsView</name>
    <message>
        <source>Media settings</source>
        <translation>Настройки на медията</translation>
    </message>
    <message>
        <source>No cached files</source>
        <translation>Няма кеширани файлове</translation>
    </message>
    <message>
        <source>Cache size</source>
        <translation>Размер на кеша</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Изчистване на кеша</translation>
    </message>
    <message>
        <source>Temporary data will be deleted. This will not affect your personal files or settings</source>
        <translation>Временните данни ще бъдат изтрити. Това няма да засегне личните ви файлове и настройки</translation>
    </message>
</context>
<context>
    <name>MediaViewer</name>
    <message>
        <source>Close</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Пусни</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Пауза</translation>
    </message>
    <message>
        <source>The picture cannot be shown</source>
        <translation>Изображението не може да бъде показано</translation>
    </message>
    <message>
        <source>The file cannot be played</source>
        <translation>Файлът не може да бъде възпроизведен</translation>
    </message>
</context>
<context>
    <name>MenuTile</name>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номерът е копиран в клипборда</translation>
    </message>
    <message>
        <source>Details</source>
        <translation>Подробности</translation>
    </message>
    <message>
        <source>Create new
contact</source>
        <translation>Създай
контакт</translation>
    </message>
    <message>
        <source>Add to
existing</source>
        <translation>Добави към
съществуващ</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Редактирай</translation>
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
        <source>Copy</source>
        <translation>Копирай</translation>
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
        <translation>Затвори</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
    </message>
</context>
<context>
    <name>MessengerBloc</name>
    <message>
        <source>Dialogue transferred successfully</source>
        <translation>Диалогът е прехвърлен успешно</translation>
    </message>
    <message>
        <source>Error while transferring dialogue</source>
        <translation>Грешка при прехвърлянето на диалога</translation>
    </message>
    <message>
        <source>Dialog was not transferred, it has been automatically returned to the queue</source>
        <translation>Диалогът не е прехвърлен: автоматично е върнат в опашката</translation>
    </message>
    <message>
        <source>Failed to close the dialog</source>
        <translation>Диалогът не можа да бъде затворен</translation>
    </message>
    <message>
        <source>This dialog was automatically closed due to no response from the client</source>
        <translation>Диалогът е затворен автоматично, защото клиентът не отговори</translation>
    </message>
    <message>
        <source>The dialog has been returned to the queue because the client has been waiting for a reply for a long time</source>
        <translation>Диалогът е върнат в опашката, защото клиентът чака отговор твърде дълго</translation>
    </message>
    <message>
        <source>Failed to initiate dialog. The client already has an open dialog with a manager from your project</source>
        <translation>Диалогът не можа да започне. Клиентът вече има отворен диалог с мениджър от вашия проект</translation>
    </message>
    <message>
        <source>Message not delivered, the client may have deleted the dialog</source>
        <translation>Съобщението не е доставено: клиентът може да е изтрил диалога</translation>
    </message>
    <message>
        <source>Bot was blocked</source>
        <translation>Ботът е блокиран</translation>
    </message>
    <message>
        <source>The dialog has been closed and is no longer available</source>
        <translation>Диалогът е затворен и вече не е достъпен</translation>
    </message>
    <message>
        <source>Please try again. If the error persists, contact our support service</source>
        <translation>Опитайте отново. Ако грешката продължи, свържете се с поддръжката</translation>
    </message>
</context>
<context>
    <name>MessengerChannelDropdown</name>
    <message>
        <source>All channels</source>
        <translation>Всички канали</translation>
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
        <translation>Това не е текстово съобщение</translation>
    </message>
</context>
<context>
    <name>MessengerDialogChatBloc</name>
    <message>
        <source>Failed to open file {name}</source>
        <translation>Файлът {name} не може да бъде отворен</translation>
    </message>
    <message>
        <source>Failed to load CRM data</source>
        <translation>Данните от CRM не могат да бъдат заредени</translation>
    </message>
    <message>
        <source>Failed to send message</source>
        <translation>Съобщението не беше изпратено</translation>
    </message>
    <message>
        <source>The contact request has been successfully sent</source>
        <translation>Заявката за контакт е изпратена успешно</translation>
    </message>
    <message>
        <source>Unsupported file format</source>
        <translation>Неподдържан файлов формат</translation>
    </message>
    <message>
        <source>File {name} could not be read</source>
        <translation>Файлът {name} не може да бъде прочетен</translation>
    </message>
    <message>
        <source>File {name} is too large: the limit is {size}</source>
        <translation>Файлът {name} е твърде голям: ограничението е {size}</translation>
    </message>
    <message>
        <source>Files count limit exceeded: at most {limit}</source>
        <translation>Превишен брой файлове: най-много {limit}</translation>
    </message>
    <message>
        <source>Data successfully sent</source>
        <translation>Данните са изпратени успешно</translation>
    </message>
    <message>
        <source>Failed to load templates</source>
        <translation>Шаблоните не можаха да се заредят</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Файлове</translation>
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
    <name>MessengerDialogList</name>
    <message>
        <source>Refresh list</source>
        <translation>Обнови списъка</translation>
    </message>
    <message>
        <source>New requests</source>
        <translation>Нови заявки</translation>
    </message>
    <message>
        <source>Take a dialog</source>
        <translation>Поеми диалог</translation>
    </message>
    <message>
        <source>My chats</source>
        <translation>Моите чатове</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Всички</translation>
    </message>
    <message>
        <source>Closed</source>
        <translation>Затворени</translation>
    </message>
    <message>
        <source>Updated at</source>
        <translation>Обновено в</translation>
    </message>
    <message>
        <source>To access all dialogs, contact your administrator</source>
        <translation>За достъп до всички диалози се обърнете към администратора си</translation>
    </message>
    <message>
        <source>empty_messengers</source>
        <translation>Все още няма диалози</translation>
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
        <translation>Номерът е копиран в клипборда</translation>
    </message>
    <message>
        <source>Request from site</source>
        <translation>Запитване от сайта</translation>
    </message>
    <message>
        <source>Request contact details</source>
        <translation>Поискване на данни за контакт</translation>
    </message>
    <message>
        <source>Request phone number</source>
        <translation>Поискване на телефонен номер</translation>
    </message>
    <message>
        <source>Send client data to CRM</source>
        <translation>Изпращане на данните на клиента в CRM</translation>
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
    <name>MessengerTile</name>
    <message>
        <source>Draft</source>
        <translation>Чернова</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Вие:</translation>
    </message>
</context>
<context>
    <name>MessengerView</name>
    <message>
        <source>To get started with Kelvora Omnichannel Messenger — activate at least one integration with the messenger in the Integrations section of Kelvora: </source>
        <translation>За да започнете работа с Kelvora Omnichannel Messenger, активирайте поне една интеграция с месинджър в раздела „Интеграции“ на Kelvora: </translation>
    </message>
    <message>
        <source>The link is intended for another project. Please log in to the correct account.</source>
        <translation>Връзката е за друг проект. Влезте в правилния профил.</translation>
    </message>
</context>
<context>
    <name>NetworkIssuesCallToast</name>
    <message>
        <source>Network issues detected</source>
        <translation>Открити са проблеми с мрежата</translation>
    </message>
</context>
<context>
    <name>NetworkQualityInlineIndicator</name>
    <message>
        <source>Audio quality issues</source>
        <translation>Проблеми с качеството на звука</translation>
    </message>
    <message>
        <source>Some voice packets are lost or arriving unevenly. Audio may break up or distort during the call.</source>
        <translation>Част от гласовите пакети се губят или пристигат неравномерно. Звукът може да прекъсва или да се изкривява по време на разговора.</translation>
    </message>
</context>
<context>
    <name>NetworkQualityTestScreen</name>
    <message>
        <source>Connection quality</source>
        <translation>Качество на връзката</translation>
    </message>
    <message>
        <source>Cellular</source>
        <translation>Мобилна мрежа</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Друго</translation>
    </message>
    <message>
        <source>Satellite</source>
        <translation>Сателит</translation>
    </message>
    <message>
        <source>No interface</source>
        <translation>Няма интерфейс</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Добро</translation>
    </message>
    <message>
        <source>Slow</source>
        <translation>Бавно</translation>
    </message>
    <message>
        <source>Unstable</source>
        <translation>Нестабилно</translation>
    </message>
    <message>
        <source>No connection</source>
        <translation>Няма връзка</translation>
    </message>
    <message>
        <source>Connection type</source>
        <translation>Тип връзка</translation>
    </message>
    <message>
        <source>Response time</source>
        <translation>Време за отговор</translation>
    </message>
    <message>
        <source>No internet access</source>
        <translation>Няма достъп до интернет</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>мс</translation>
    </message>
    <message>
        <source>Connection stability</source>
        <translation>Стабилност на връзката</translation>
    </message>
    <message>
        <source>Connection drops detected in the last 10 requests</source>
        <translation>Открити са прекъсвания на връзката в последните 10 заявки</translation>
    </message>
    <message>
        <source>No drops detected</source>
        <translation>Не са открити прекъсвания</translation>
    </message>
    <message>
        <source>Slow connection detected. Call quality may be affected. Possible causes: weak Wi-Fi signal, VPN issues, or network congestion. Close apps consuming bandwidth or connect via cable. If the issue persists, restart your router or contact your system administrator.</source>
        <translation>Открита е бавна връзка. Качеството на обажданията може да пострада. Възможни причини: слаб Wi-Fi сигнал, проблеми с VPN или претоварена мрежа. Затворете приложенията, които използват трафик, или се свържете с кабел. Ако проблемът продължава, рестартирайте рутера или се обърнете към системния администратор.</translation>
    </message>
    <message>
        <source>Unstable connection detected. Calls may be interrupted. Possible causes: intermittent Wi-Fi signal, frequent network switching, router issues, or ISP outage. Connect via cable or restart your router. If the issue persists, contact your system administrator.</source>
        <translation>Открита е нестабилна връзка. Обажданията може да прекъсват. Възможни причини: прекъсващ Wi-Fi сигнал, често превключване между мрежи, проблеми с рутера или авария при доставчика. Свържете се с кабел или рестартирайте рутера. Ако проблемът продължава, се обърнете към системния администратор.</translation>
    </message>
</context>
<context>
    <name>NewCallSheet</name>
    <message>
        <source>New call</source>
        <translation>Ново обаждане</translation>
    </message>
</context>
<context>
    <name>NoInternetDialog</name>
    <message>
        <source>Close</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>No internet connection</source>
        <translation>Няма връзка с интернет</translation>
    </message>
    <message>
        <source>We are trying to connect, please check your connection</source>
        <translation>Опитваме се да се свържем, проверете връзката си</translation>
    </message>
</context>
<context>
    <name>NotificationsAndSoundsSettingsView</name>
    <message>
        <source>Notifications and sounds</source>
        <translation>Известия и звуци</translation>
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
        <translation>Устройство за аудиовход</translation>
    </message>
    <message>
        <source>Stop microphone test</source>
        <translation>Спиране на теста на микрофона</translation>
    </message>
    <message>
        <source>Test microphone</source>
        <translation>Тест на микрофона</translation>
    </message>
    <message>
        <source>Could not access the microphone</source>
        <translation>Няма достъп до микрофона</translation>
    </message>
    <message>
        <source>Speak into your microphone — the bar should move.</source>
        <translation>Говорете в микрофона — лентата трябва да се движи.</translation>
    </message>
    <message>
        <source>Audio output device</source>
        <translation>Устройство за аудиоизход</translation>
    </message>
    <message>
        <source>Volume settings</source>
        <translation>Настройки на силата на звука</translation>
    </message>
    <message>
        <source>Ringtone volume</source>
        <translation>Сила на мелодията за звънене</translation>
    </message>
    <message>
        <source>Ringtone file</source>
        <translation>Файл с мелодия за звънене</translation>
    </message>
    <message>
        <source>Choose file</source>
        <translation>Избор на файл</translation>
    </message>
    <message>
        <source>the default ringtone will be used</source>
        <translation>ще се използва стандартната мелодия</translation>
    </message>
    <message>
        <source>Audios</source>
        <translation>Аудиофайлове</translation>
    </message>
    <message>
        <source>Call sound notifications</source>
        <translation>Звукови известия за обаждания</translation>
    </message>
    <message>
        <source>Play a sound when the client answers or ends the call</source>
        <translation>Възпроизвеждане на звук, когато клиентът отговори или прекрати обаждането</translation>
    </message>
    <message>
        <source>Notifications settings</source>
        <translation>Настройки на известията</translation>
    </message>
    <message>
        <source>Messengers</source>
        <translation>Месинджъри</translation>
    </message>
    <message>
        <source>Enable push notification</source>
        <translation>Включване на push известия</translation>
    </message>
</context>
<context>
    <name>PermissionsControl</name>
    <message>
        <source>Allow recording audio</source>
        <translation>Разрешаване на записа на звук</translation>
    </message>
    <message>
        <source>Access to the microphone during calls</source>
        <translation>Достъп до микрофона по време на разговори</translation>
    </message>
    <message>
        <source>Notification sending</source>
        <translation>Изпращане на известия</translation>
    </message>
    <message>
        <source>Receive notifications in the app</source>
        <translation>Получаване на известия в приложението</translation>
    </message>
    <message>
        <source>Access to contacts</source>
        <translation>Достъп до контактите</translation>
    </message>
    <message>
        <source>Access to phone contacts book</source>
        <translation>Достъп до телефонния указател</translation>
    </message>
    <message>
        <source>Allow permissions</source>
        <translation>Предоставяне на разрешения</translation>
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
    <name>PrivacyPolicy</name>
    <message>
        <source>By continuing, you accept the</source>
        <translation>Продължавайки, вие приемате</translation>
    </message>
    <message>
        <source>Terms of Offer</source>
        <translation>Условията на офертата</translation>
    </message>
    <message>
        <source>and</source>
        <translation>и</translation>
    </message>
    <message>
        <source>Privacy Policy</source>
        <translation>Политиката за поверителност</translation>
    </message>
    <message>
        <source>You can request data deletion via email at</source>
        <translation>Можете да поискате изтриване на данните по имейл на адрес</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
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
    <name>ReopenDialogButton</name>
    <message>
        <source>Write</source>
        <translation>Напишете</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatBloc</name>
    <message>
        <source>Failed to send message</source>
        <translation>Съобщението не можа да бъде изпратено</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>Няма налични номера за изпращане на SMS. Свържете се с администратора</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнахте максималния брой активни разговори</translation>
    </message>
</context>
<context>
    <name>SMSMessengerDialogChatView</name>
    <message>
        <source>support</source>
        <translation>поддръжката</translation>
    </message>
    <message>
        <source>No available numbers for sending SMS. Contact your administrator</source>
        <translation>Няма налични номера за изпращане на SMS. Свържете се с администратора</translation>
    </message>
    <message>
        <source>Sent to</source>
        <translation>Изпратено до</translation>
    </message>
    <message>
        <source>Number copied to clipboard</source>
        <translation>Номерът е копиран в клипборда</translation>
    </message>
    <message>
        <source>There are no numbers in the project that support sending SMS. Please activate at least 1 number in your Kelvora account or contact the project administrator.</source>
        <translation>В проекта няма номера, които поддържат изпращане на SMS. Активирайте поне 1 номер в акаунта си в Kelvora или се свържете с администратора на проекта.</translation>
    </message>
</context>
<context>
    <name>Search</name>
    <message>
        <source>Search</source>
        <translation>Търсене</translation>
    </message>
</context>
<context>
    <name>SettingsDebugView</name>
    <message>
        <source>Debug</source>
        <translation>Отстраняване на грешки</translation>
    </message>
    <message>
        <source>Log File Management</source>
        <translation>Управление на файла с журнала</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показване</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Изтриване</translation>
    </message>
    <message>
        <source>Confirm Erase</source>
        <translation>Потвърждаване на изтриването</translation>
    </message>
    <message>
        <source>Are you sure you want to erase the log file? This action cannot be undone.</source>
        <translation>Сигурни ли сте, че искате да изтриете файла с журнала? Това действие не може да бъде отменено.</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>No log file found</source>
        <translation>Не е намерен файл с журнал</translation>
    </message>
    <message>
        <source>Opened folder containing log file</source>
        <translation>Отворена е папката с файла с журнала</translation>
    </message>
    <message>
        <source>Failed to open log file location</source>
        <translation>Неуспешно отваряне на местоположението на файла с журнала</translation>
    </message>
    <message>
        <source>Log file erased successfully</source>
        <translation>Файлът с журнала е изтрит успешно</translation>
    </message>
    <message>
        <source>Failed to erase log file</source>
        <translation>Неуспешно изтриване на файла с журнала</translation>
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
        <translation>Център за разрешения</translation>
    </message>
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
    <message>
        <source>Application settings</source>
        <translation>Настройки на приложението</translation>
    </message>
    <message>
        <source>Media settings</source>
        <translation>Настройки на медията</translation>
    </message>
    <message>
        <source>Vistrel settings</source>
        <translation>Настройки на Vistrel</translation>
    </message>
    <message>
        <source>Call history settings</source>
        <translation>Настройки на историята на обажданията</translation>
    </message>
    <message>
        <source>Hotkeys</source>
        <translation>Бързи клавиши</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>Поддръжка</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Относно</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Отстраняване на грешки</translation>
    </message>
    <message>
        <source>Could not launch </source>
        <translation>Неуспешно отваряне на </translation>
    </message>
    <message>
        <source>Version copied to clipboard</source>
        <translation>Версията е копирана в клипборда</translation>
    </message>
    <message>
        <source>Network quality monitor</source>
        <translation>Монитор на качеството на мрежата</translation>
    </message>
    <message>
        <source>Notifications and sounds</source>
        <translation>Известия и звуци</translation>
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
    <name>SimplePage</name>
    <message>
        <source>Licenses</source>
        <translation>Лицензи</translation>
    </message>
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
        <source>Vistrel info</source>
        <translation>Vistrel инфо</translation>
    </message>
    <message>
        <source>Call Info</source>
        <translation>Информация за обаждането</translation>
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
        <translation>Някои файлове са твърде големи и няма да бъдат изпратени</translation>
    </message>
</context>
<context>
    <name>SizeLimitsLabel</name>
    <message>
        <source>File limits for %1</source>
        <translation>Ограничения за файлове в %1</translation>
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
        <translation>Други файлове</translation>
    </message>
    <message>
        <source>File size limits apply</source>
        <translation>Важат ограничения за размера на файловете</translation>
    </message>
    <message>
        <source>Learn more</source>
        <translation>Научете повече</translation>
    </message>
</context>
<context>
    <name>SmsActionsMenu</name>
    <message>
        <source>No vistrel info</source>
        <translation>Няма данни от Vistrel</translation>
    </message>
</context>
<context>
    <name>SmsChatHost</name>
    <message>
        <source>Retry</source>
        <translation>Опитай отново</translation>
    </message>
</context>
<context>
    <name>SmsDialogPicker</name>
    <message>
        <source>Choose SMS dialog</source>
        <translation>Изберете SMS диалог</translation>
    </message>
    <message>
        <source>You:</source>
        <translation>Вие:</translation>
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
    <name>SmsNumberSheet</name>
    <message>
        <source>Send SMS from number:</source>
        <translation>Изпрати SMS от номер:</translation>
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
    <name>StrHelper</name>
    <message>
        <source>Waiting</source>
        <translation>Изчакване</translation>
    </message>
</context>
<context>
    <name>SystemSettingsViewWidget</name>
    <message>
        <source>Permission center</source>
        <translation>Център за разрешения</translation>
    </message>
</context>
<context>
    <name>TVYDropRegion</name>
    <message>
        <source>Drop files here</source>
        <translation>Пуснете файловете тук</translation>
    </message>
</context>
<context>
    <name>TemplatesSheet</name>
    <message>
        <source>Close</source>
        <translation>Затвори</translation>
    </message>
    <message>
        <source>Response templates</source>
        <translation>Шаблони за отговор</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Всички</translation>
    </message>
    <message>
        <source>Templates are quick replies for communicating with clients. They are currently not added. To activate, create them in your personal account in the Telvoy section</source>
        <translation>Шаблоните са бързи отговори за комуникация с клиенти. В момента не са добавени. За да ги активирате, създайте ги в личния си профил в раздел Telvoy</translation>
    </message>
</context>
<context>
    <name>TileAddButton</name>
    <message>
        <source>Add to existing</source>
        <translation>Добавяне към съществуващ</translation>
    </message>
</context>
<context>
    <name>TileCallButton</name>
    <message>
        <source>Call</source>
        <translation>Обаждане</translation>
    </message>
    <message>
        <source>You have reached maximum active calls</source>
        <translation>Достигнат е максималният брой активни обаждания</translation>
    </message>
</context>
<context>
    <name>TileTransferButton</name>
    <message>
        <source>Transfer call</source>
        <translation>Прехвърли обаждането</translation>
    </message>
    <message>
        <source>Transfer to </source>
        <translation>Прехвърляне към </translation>
    </message>
</context>
<context>
    <name>TileTransferDialogButton</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Прехвърляне на диалога</translation>
    </message>
</context>
<context>
    <name>TransferCallSheet</name>
    <message>
        <source>Transfer call</source>
        <translation>Прехвърли обаждането</translation>
    </message>
</context>
<context>
    <name>TransferDialogSheet</name>
    <message>
        <source>Transfer dialog</source>
        <translation>Прехвърляне на диалога</translation>
    </message>
</context>
<context>
    <name>TransformerHelper</name>
    <message>
        <source>Less than minute ago</source>
        <translation>Преди по-малко от минута</translation>
    </message>
    <message>
        <source>Less than hour ago</source>
        <translation>Преди по-малко от час</translation>
    </message>
    <message>
        <source>Less than day ago</source>
        <translation>Преди по-малко от ден</translation>
    </message>
    <message>
        <source>Less than week ago</source>
        <translation>Преди по-малко от седмица</translation>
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
        <translation>Посещения</translation>
    </message>
    <message>
        <source>Term</source>
        <translation>Ключова дума</translation>
    </message>
    <message>
        <source>Referrer</source>
        <translation>Препращащ сайт</translation>
    </message>
    <message>
        <source>Campaign</source>
        <translation>Кампания</translation>
    </message>
    <message>
        <source>Source</source>
        <translation>Източник</translation>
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
        <translation>Актуализацията не бе успешна!</translation>
    </message>
    <message>
        <source>Update required!</source>
        <translation>Необходима е актуализация!</translation>
    </message>
    <message>
        <source>New version available</source>
        <translation>Налична е нова версия</translation>
    </message>
    <message>
        <source>Failed to download update. Please try again</source>
        <translation>Актуализацията не можа да се изтегли. Опитайте отново</translation>
    </message>
    <message>
        <source>The application is outdated. Update it to the latest version to continue using it</source>
        <translation>Приложението е остаряло. Актуализирайте го до последната версия, за да продължите да го използвате</translation>
    </message>
    <message>
        <source>Update the app for better performance and new features</source>
        <translation>Актуализирайте приложението за по-добра работа и нови функции</translation>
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
        <source>Download</source>
        <translation>Изтегли</translation>
    </message>
    <message>
        <source>Downloading update…</source>
        <translation>Изтегляне на актуализацията…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отказ</translation>
    </message>
    <message>
        <source>Download from website</source>
        <translation>Изтегли от уебсайта</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>По-късно</translation>
    </message>
</context>
<context>
    <name>VistrelAllSessions</name>
    <message>
        <source>All sessions</source>
        <translation>Всички сесии</translation>
    </message>
</context>
<context>
    <name>VistrelCurrentPage</name>
    <message>
        <source>Last page not available</source>
        <translation>Последната страница не е налична</translation>
    </message>
    <message>
        <source>Now</source>
        <translation>Сега</translation>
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
        <translation>Няма данни</translation>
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
    <name>VistrelInfoTVYView</name>
    <message>
        <source>Could not launch </source>
        <translation>Не може да се отвори </translation>
    </message>
    <message>
        <source>No vistrel info</source>
        <translation>Няма данни от Vistrel</translation>
    </message>
    <message>
        <source>calls</source>
        <translation>обаждания</translation>
    </message>
    <message>
        <source>for</source>
        <translation>за</translation>
    </message>
    <message>
        <source>days</source>
        <translation>дни</translation>
    </message>
</context>
<context>
    <name>VistrelNoPeriodData</name>
    <message>
        <source>No data found for selected period</source>
        <translation>Няма данни за избрания период</translation>
    </message>
</context>
<context>
    <name>VistrelSessionAge</name>
    <message>
        <source>More than week ago</source>
        <translation>Преди повече от седмица</translation>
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
        <translation>до:</translation>
    </message>
    <message>
        <source>Call card</source>
        <translation>Карта на обаждането</translation>
    </message>
</context>
<context>
    <name>VistrelSettingsView</name>
    <message>
        <source>Vistrel settings</source>
        <translation>Настройки на Vistrel</translation>
    </message>
    <message>
        <source>Term in days</source>
        <translation>Срок в дни</translation>
    </message>
    <message>
        <source>Sessions per period</source>
        <translation>Сесии за периода</translation>
    </message>
    <message>
        <source>Information to be displayed in Kelvora Vistrel</source>
        <translation>Информация за показване в Kelvora Vistrel</translation>
    </message>
    <message>
        <source>Section &quot;Summary&quot;</source>
        <translation>Раздел „Обобщение“</translation>
    </message>
    <message>
        <source>All sessions for period</source>
        <translation>Всички сесии за периода</translation>
    </message>
    <message>
        <source>Top 5 pages for period</source>
        <translation>Топ 5 страници за периода</translation>
    </message>
</context>
<context>
    <name>VistrelTopPages</name>
    <message>
        <source>Top 5 visited pages</source>
        <translation>Топ 5 посетени страници</translation>
    </message>
</context>
<context>
    <name>VoIPBloc</name>
    <message>
        <source>Incoming call from</source>
        <translation>Входящо обаждане от</translation>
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

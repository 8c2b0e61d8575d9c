#include "models/contact_book/contact_book.h"

#include "base/helpers/str_helper.h"
#include "base/helpers/transformer_helper.h"
#include "models/crm/crm_json.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace tvy {


namespace {

std::string translate(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text).toStdString();
}

std::string lower(const std::string& text) { return QString::fromStdString(text).toLower().toStdString(); }

bool contains(const std::string& haystack, const std::string& needle)
{
    return haystack.find(needle) != std::string::npos;
}

std::string initialsOf(const std::string& name)
{
    return StrHelper::getInitials(QString::fromStdString(name)).toStdString();
}

std::vector<EmployeeContact> contactList(const Json& o, std::string_view key)
{
    const Json& list = crmJson.list(o, key);
    std::vector<EmployeeContact> out;
    out.reserve(list.size());
    for (const Json& entry : list)
        out.push_back(EmployeeContact::fromJson(entry));
    return out;
}

constexpr std::array<const char*, 5> kStatusNames{"online", "offline", "speaking", "doNotDisturb", "uncertain"};

} // namespace

std::optional<EmployeeContactType> employeeContactTypeFromName(const std::string& name)
{
    if (name == "sip")
        return EmployeeContactType::sip;
    if (name == "outerSip")
        return EmployeeContactType::outerSip;
    if (name == "phone")
        return EmployeeContactType::phone;
    if (name == "unknown")
        return EmployeeContactType::unknown;
    return std::nullopt;
}

std::string employeeContactTypeText(EmployeeContactType type)
{
    switch (type) {
    case EmployeeContactType::sip: return translate("EmployeeContactType", "SIP");
    case EmployeeContactType::outerSip: return translate("EmployeeContactType", "EXTERNAL SIP");
    case EmployeeContactType::phone: return translate("EmployeeContactType", "PHONE");
    case EmployeeContactType::unknown: break;
    }
    return translate("EmployeeContactType", "UNKNOWN");
}

EmployeeContact EmployeeContact::fromJson(const Json& json)
{
    EmployeeContact c;
    c.type = crmJson.required(employeeContactTypeFromName(crmJson.text(json, "type")), "type");
    c.direction = crmJson.text(json, "direction");
    return c;
}

std::string EmployeeContact::formattedDirection() const
{
    if (type != EmployeeContactType::phone)
        return direction;
    return TransformerHelper::prettyDirectionTransformer(QString::fromStdString(direction)).toStdString();
}

EmployeeContacts EmployeeContacts::fromJson(const Json& json)
{
    if (!json.is_object())
        throw UnableToProcess();
    return {contactList(json, "main"), contactList(json, "additional")};
}

StatusData StatusData::fromJson(const Json& json)
{
    StatusData s;
    if (const auto name = crmJson.optText(json, "type")) {
        const auto it = std::find(kStatusNames.begin(), kStatusNames.end(), *name);
        if (it != kStatusNames.end())
            s.type = StatusDataType(it - kStatusNames.begin());
    }
    s.customStatusId = crmJson.optText(json, "customStatusId");
    s.customStatusTitle = crmJson.optText(json, "customStatusTitle");
    s.updatedAt = crmJson.optText(json, "updatedAt");
    return s;
}

std::optional<std::string> StatusData::title() const
{
    switch (type) {
    case StatusDataType::online: return translate("StatusData", "Online");
    case StatusDataType::offline: return translate("StatusData", "Offline");
    case StatusDataType::speaking: return translate("StatusData", "Speaking");
    case StatusDataType::doNotDisturb: return customStatusTitle;
    case StatusDataType::uncertain: break;
    }
    return translate("StatusData", "Probably online");
}

Employee Employee::fromJson(const Json& json, std::int64_t currentStaffId)
{
    Employee e;
    e.staffId = crmJson.text(json, "staffId");
    e.status = crmJson.boolean(json, "status") ? EmployeeStatus::online : EmployeeStatus::offline;
    e.fio = crmJson.text(json, "fio");
    e.email = crmJson.text(json, "email");
    e.ketuId = crmJson.optText(json, "ketuId");
    e.extensionNumber = crmJson.text(json, "extensionNumber");
    e.directions = EmployeeContacts::fromJson(crmJson.object(json, "directions"));
    for (const Json& id : crmJson.list(json, "departments")) {
        if (!id.is_string())
            throw UnableToProcess();
        e.departments.push_back(id.get<std::string>());
    }
    e.isCurrentUser = std::to_string(currentStaffId) == e.staffId;
    if (const Json* status = crmJson.find(json, "statusData"))
        e.statusData = StatusData::fromJson(*status);
    e.photoUrl = crmJson.optText(json, "photoUrl");
    return e;
}

std::string Employee::initials() const { return initialsOf(fio); }

Department Department::fromJson(const Json& json)
{
    return {crmJson.text(json, "id"), crmJson.text(json, "name"), crmJson.text(json, "project_id"),
            crmJson.text(json, "extension_number")};
}

std::string Department::initials() const { return initialsOf(name); }

bool ContactBook::matches(const Employee& e, const EmployeeFilter& filter)
{
    if (!filter.search.empty()) {
        const std::string s = lower(filter.search);
        if (!contains(lower(e.fio), s) && !contains(e.extensionNumber, s) && !contains(lower(e.email), s))
            return false;
    }
    if (filter.onlyOnline && e.isOffline())
        return false;
    if (!filter.onlyDepartments.empty()) {
        const bool inOne = std::any_of(e.departments.begin(), e.departments.end(),
                                       [&](const std::string& id) { return filter.onlyDepartments.count(id) > 0; });
        const bool noneWanted = e.departments.empty() && filter.onlyDepartments.count(kNoDepartmentId) > 0;
        if (!inOne && !noneWanted)
            return false;
    }
    return true;
}

bool ContactBook::matches(const Department& d, const std::string& search)
{
    if (search.empty())
        return true;
    const std::string s = lower(search);
    return contains(lower(d.name), s) || contains(d.extensionNumber, s);
}

namespace {

// The lists of an empty book, shared by every one.
template <class T>
SharedList<T> emptyOf()
{
    static const auto empty = std::make_shared<const T>();
    return SharedList<T>(empty);
}

} // namespace

ContactBook::ContactBook()
    : employees_(emptyOf<std::vector<Employee>>()), departments_(emptyOf<std::vector<Department>>()),
      clientsData_(emptyOf<ClientsData>())
{
}

ContactBook::ContactBook(std::vector<Employee> employees, std::vector<Department> departments, ClientsData clientsData)
    : employees_(std::move(employees)), departments_(std::move(departments)), clientsData_(std::move(clientsData))
{
}

ContactBook::ContactBook(SharedList<std::vector<Employee>> employees, SharedList<std::vector<Department>> departments,
                         SharedList<ClientsData> clientsData)
    : employees_(std::move(employees)), departments_(std::move(departments)), clientsData_(std::move(clientsData))
{
}

std::vector<Employee> ContactBook::getEmployees(const EmployeeFilter& filter) const
{
    if (!filter.isActive())
        return *employees_;
    std::vector<Employee> out;
    std::copy_if(employees_->begin(), employees_->end(), std::back_inserter(out),
                 [&](const Employee& e) { return matches(e, filter); });
    return out;
}

std::vector<Department> ContactBook::getDepartment(const std::string& search) const
{
    if (search.empty())
        return *departments_;
    std::vector<Department> out;
    std::copy_if(departments_->begin(), departments_->end(), std::back_inserter(out),
                 [&](const Department& d) { return matches(d, search); });
    return out;
}

const Employee* ContactBook::getEmployeeBySipName(const std::string& sipName) const
{
    auto isSip = [&](const EmployeeContact& c) {
        return (c.type == EmployeeContactType::sip || c.type == EmployeeContactType::outerSip) && c.direction == sipName;
    };
    for (const Employee& e : *employees_) {
        if (std::any_of(e.directions.main.begin(), e.directions.main.end(), isSip) ||
            std::any_of(e.directions.additional.begin(), e.directions.additional.end(), isSip))
            return &e;
    }
    return nullptr;
}

const Employee* ContactBook::getEmployeeByExtensionNumber(const std::string& extension) const
{
    const auto it = std::find_if(employees_->begin(), employees_->end(),
                                 [&](const Employee& e) { return e.extensionNumber == extension; });
    return it == employees_->end() ? nullptr : &*it;
}

ContactBook ContactBook::copyWith(std::vector<Employee> employees) const
{
    ContactBook book = *this;
    book.employees_ = std::move(employees);
    return book;
}

ContactBook ContactBook::removeClientContact(std::int64_t clientId) const
{
    ClientsData clients = *clientsData_;
    std::erase_if(clients.clients, [&](const Client& c) { return c.id == clientId; });
    ContactBook book = *this;
    book.clientsData_ = std::move(clients);
    return book;
}

} // namespace tvy

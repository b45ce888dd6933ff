// The print service's interface as rules: who is let in, where each
// request goes, which jobs are refused and why, and that a refused job
// leaves nothing behind.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/os/DataRoot.h"
#include "platform/recording/RecordingSpooler.h"
#include "service/ServiceApi.h"
#include "service/ServiceFiles.h"
#include "tests/common/TempDir.h"
#include "tests/support/DeliveryNoteTables.h"

namespace zarvo {
namespace {

using nlohmann::json;

constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

std::string deliveryNote(const std::string& extension) {
    return test::TempDir::read(std::string(ZARVO_SOURCE_DIR) + "/examples/delivery_note." + extension);
}

class ServiceApiTest : public ::testing::Test {
protected:
    ServiceApiTest() {
        std::filesystem::create_directories(dir.path() / "forms");
        dir.write("forms/delivery_note.txt", deliveryNote("txt"));
        dir.write("forms/delivery_note.zarvo", deliveryNote("zarvo"));
        dir.write("forms/delivery_note_seal.svg", test::TempDir::read(std::string(ZARVO_SOURCE_DIR) +
                                                                      "/examples/delivery_note_seal.svg"));
        setDataRootOverride((dir.path() / "data").string());
    }
    ~ServiceApiTest() override { setDataRootOverride({}); }

    ApiResponse call(const std::string& method, const std::string& target, const std::string& body = {},
                     std::map<std::string, std::string> headers = {}) {
        headers.emplace("host", "localhost:8631");
        headers.emplace("authorization", std::string("Bearer ") + kToken);
        for (auto it = headers.begin(); it != headers.end();) {
            it = it->second == "(none)" ? headers.erase(it) : std::next(it);
        }
        return api.handle({method, target, headers, body});
    }

    static json parsed(const ApiResponse& response) { return json::parse(response.body); }

    // The files of the spool folder.
    std::vector<std::string> spoolFiles() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(spool.folder())) {
            files.push_back(entry.path().filename().string());
        }
        return files;
    }

    test::TempDir dir;
    std::ostringstream trace;
    RecordingSpooler printers{trace, 300, {{"Office", true}, {"Back", false}}};
    std::ostringstream pdfTrace;
    FormCatalog forms{{(dir.path() / "forms").string()}};
    JobSpool spool{(dir.path() / "state/jobs").string()};
    JobQueue jobs{printers,
                  [this](const std::string&) {
                      return std::make_unique<RecordingSpooler>(pdfTrace, 300, std::vector<PrinterInfo>{{"PDF", true}});
                  },
                  forms, spool, JobQueue::Settings{1, 3, {}}};
    OriginAccess origins{{{"https://erp.example.com"}, (dir.path() / "paired-origins").string()}};
    ServiceApi api{kToken, 8631, printers, forms, jobs, origins};
};

// Says yes or no at once, counting the questions.
class ScriptedQuestion : public OriginQuestion {
public:
    void ask(const std::string& origin, std::function<void(bool)> answer) override {
        asked.push_back(origin);
        answer(yes);
    }
    bool yes = true;
    std::vector<std::string> asked;
};

TEST_F(ServiceApiTest, WebPagesPrintWithTheirOwnTokenOnceTheirOriginIsAllowed) {
    ScriptedQuestion question;
    origins.setQuestion(&question);
    const std::string erp = "https://erp.example.com";
    const std::string erpToken = parsed(call("POST", "/v1/pair", {}, {{"origin", erp}, {"authorization", "(none)"}}))["token"];
    question.yes = false;
    EXPECT_EQ(call("POST", "/v1/pair", {}, {{"origin", "http://shop.example"}, {"authorization", "(none)"}}).status, 403);
    question.yes = true;
    const ApiResponse shopPair = call("POST", "/v1/pair", {}, {{"origin", "http://shop.example:8080"}, {"authorization", "(none)"}});
    const std::string shopToken = parsed(shopPair)["token"];
    struct Case {
        const char* what;
        const char* method;
        std::string origin;
        std::string token;
        std::map<std::string, std::string> more;
        int status;
        bool cors;
    } cases[] = {
        {"configured origin, its token", "GET", erp, erpToken, {}, 200, true},
        {"same origin, other case", "GET", "HTTPS://ERP.example.com:443", erpToken, {}, 200, true},
        {"configured origin, the program token", "GET", erp, kToken, {}, 401, true},
        {"configured origin, another page's token", "GET", erp, shopToken, {}, 401, true},
        {"paired origin, its token", "GET", "http://shop.example:8080", shopToken, {}, 200, true},
        {"paired origin, other port", "GET", "http://shop.example", shopToken, {}, 403, false},
        {"other scheme", "GET", "http://erp.example.com", erpToken, {}, 403, false},
        {"null origin", "GET", "null", erpToken, {}, 403, false},
        {"preflight", "OPTIONS", erp, "", {{"access-control-request-private-network", "true"}}, 204, true},
        {"preflight of a stranger", "OPTIONS", "https://evil.example", "", {}, 403, false},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> headers = c.more;
        headers["origin"] = c.origin;
        headers["authorization"] = c.token.empty() ? "(none)" : "Bearer " + c.token;
        const ApiResponse response = call(c.method, "/v1/printers", {}, headers);
        EXPECT_EQ(response.status, c.status) << c.what;
        std::map<std::string, std::string> sent(response.headers.begin(), response.headers.end());
        EXPECT_EQ(sent.count("Access-Control-Allow-Origin") > 0, c.cors) << c.what;
        if (c.cors) {
            EXPECT_EQ(canonicalOrigin(sent["Access-Control-Allow-Origin"]), canonicalOrigin(c.origin)) << c.what;
        }
        if (c.status == 204) {
            EXPECT_EQ(sent["Access-Control-Allow-Private-Network"], "true");
        }
    }
    // Pages that are refused are asked about beside, once a minute each.
    EXPECT_EQ(question.asked, (std::vector<std::string>{"http://shop.example", "http://shop.example:8080",
                                                        "http://erp.example.com", "https://evil.example"}));
    // A token once handed out is not handed out again unasked.
    question.yes = false;
    EXPECT_EQ(call("POST", "/v1/pair", {}, {{"origin", "http://shop.example:8080"}, {"authorization", "(none)"}}).status, 403);
    EXPECT_EQ(call("POST", "/v1/pair").status, 400);
}

TEST_F(ServiceApiTest, OnlyTheTokenOnALocalHostWithoutAnOriginIsLetIn) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> headers;
        int status;
        const char* code;
    } cases[] = {
        {"all well", {}, 200, ""},
        {"localhost in capitals", {{"host", "LOCALHOST:8631"}}, 200, ""},
        {"127.0.0.1", {{"host", "127.0.0.1:8631"}}, 200, ""},
        {"::1", {{"host", "[::1]:8631"}}, 200, ""},
        {"no token", {{"authorization", "(none)"}}, 401, "unauthorized"},
        {"wrong token", {{"authorization", "Bearer 0123456789abcdef0123456789abcdeX"}}, 401, "unauthorized"},
        {"token's start", {{"authorization", "Bearer 0123456789abcdef"}}, 401, "unauthorized"},
        {"token and more", {{"authorization", std::string("Bearer ") + kToken + "0"}}, 401, "unauthorized"},
        {"not bearer", {{"authorization", std::string("Basic ") + kToken}}, 401, "unauthorized"},
        {"other host name", {{"host", "evil.example:8631"}}, 403, "host_not_allowed"},
        {"other port", {{"host", "localhost:8632"}}, 403, "host_not_allowed"},
        {"no port", {{"host", "localhost"}}, 403, "host_not_allowed"},
        {"no host", {{"host", "(none)"}}, 403, "host_not_allowed"},
        {"two hosts", {{"host", "localhost:8631, evil:8631"}}, 403, "host_not_allowed"},
        {"a web page", {{"origin", "http://localhost:8631"}}, 403, "origin_not_allowed"},
        {"a page without token", {{"origin", "null"}, {"authorization", "(none)"}}, 403, "origin_not_allowed"},
    };
    for (const Case& c : cases) {
        const ApiResponse response = call("GET", "/v1/printers", {}, c.headers);
        EXPECT_EQ(response.status, c.status) << c.what;
        if (c.status != 200) {
            EXPECT_EQ(parsed(response)["error"]["code"], c.code) << c.what;
        }
        for (const auto& [name, value] : response.headers) {
            EXPECT_EQ(name.find("Access-Control"), std::string::npos) << c.what;
        }
    }
}

TEST_F(ServiceApiTest, RequestsGoWhereTheirMethodAndPathSay) {
    struct Case {
        const char* method;
        const char* target;
        int status;
        const char* code;
    } cases[] = {
        {"GET", "/v1/printers", 200, ""},
        {"GET", "/v1/printers?all=1", 200, ""},
        {"GET", "/v1/forms", 200, ""},
        {"POST", "/v1/forms", 405, "method_not_allowed"},
        {"GET", "/v1/jobs", 405, "method_not_allowed"},
        {"GET", "/v1/printers/Office", 404, "not_found"},
        {"GET", "/v2/printers", 404, "not_found"},
        {"GET", "/v1/jobs/zzz", 404, "job_not_found"},
        {"GET", "/v1/jobs/0123456789abcdef", 404, "job_not_found"},
        {"DELETE", "/v1/jobs/0123456789abcdef", 404, "job_not_found"},
        {"GET", "/v1/jobs/0123456789abcdef/pdf", 404, "job_not_found"},
        {"GET", "/v1/jobs/../../etc/passwd", 404, "job_not_found"},
        {"PUT", "/v1/jobs/0123456789abcdef", 405, "method_not_allowed"},
    };
    for (const Case& c : cases) {
        const ApiResponse response = call(c.method, c.target);
        EXPECT_EQ(response.status, c.status) << c.method << ' ' << c.target;
        const json body = parsed(response);
        if (c.status != 200) {
            EXPECT_EQ(body["error"]["code"], c.code) << c.method << ' ' << c.target;
            EXPECT_FALSE(body["error"]["message"].get<std::string>().empty());
        }
    }
}

TEST_F(ServiceApiTest, PrintersAndFormsAreListed) {
    const json printerList = parsed(call("GET", "/v1/printers"))["printers"];
    ASSERT_EQ(printerList.size(), 2u);
    EXPECT_EQ(printerList[0]["name"], "Office");
    EXPECT_EQ(printerList[0]["default"], true);
    EXPECT_EQ(printerList[1]["default"], false);
    EXPECT_TRUE(printerList[1]["media"].is_array());

    dir.write("forms/notes.md", "not a form");
    dir.write("forms/broken.txt", "x\ty\n");
    const json formList = parsed(call("GET", "/v1/forms"))["forms"];
    ASSERT_EQ(formList.size(), 2u);
    EXPECT_EQ(formList[0]["name"], "broken");
    EXPECT_TRUE(formList[0].contains("problem"));
    const json& note = formList[1];
    EXPECT_EQ(note["name"], "delivery_note");
    EXPECT_EQ(note["paper"]["code"], 0);
    EXPECT_EQ(note["paper"]["width_mm"], 210.0);
    const std::vector<std::string> blocks = note["blocks"];
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), "customer"), blocks.end());
    EXPECT_EQ(note["detail"], json({"item", "qty", "unit", "price", "amount"}));
}

TEST_F(ServiceApiTest, BadJobsAreRefusedWithWhyAndLeaveNothing) {
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    struct Case {
        std::string body;
        int status;
        const char* code;
        std::optional<std::int64_t> record = {};
        std::optional<std::string> field = {};
    } cases[] = {
        {"{", 400, "bad_json"},
        {"[]", 400, "bad_json"},
        {"{\"form\": \"\xff\"}", 400, "bad_json"},
        {"{\"form\": \"delivery_note\", \"records\": " + deep + "}", 400, "too_deep"},
        {"{\"records\": [{}]}", 400, "missing_form"},
        {"{\"form\": \"../forms/delivery_note\", \"records\": [{}]}", 400, "bad_form_name"},
        {"{\"form\": \"sub/delivery_note\", \"records\": [{}]}", 400, "bad_form_name"},
        {"{\"form\": \"sub\\\\delivery_note\", \"records\": [{}]}", 400, "bad_form_name"},
        {"{\"form\": \"delivery_note\\u0001\", \"records\": [{}]}", 400, "bad_form_name"},
        {"{\"form\": \"..\", \"records\": [{}]}", 400, "bad_form_name"},
        {"{\"form\": \"\", \"records\": [{}]}", 400, "bad_form_name"},
        {"{\"form\": \"invoice\", \"records\": [{}]}", 404, "form_not_found"},
        {"{\"form\": \"delivery_note\"}", 400, "missing_data"},
        {"{\"form\": \"delivery_note\", \"records\": [], \"data\": \"\", \"format\": \"csv\"}", 400, "missing_data"},
        {"{\"form\": \"delivery_note\", \"records\": [1]}", 400, "bad_records"},
        {"{\"form\": \"delivery_note\", \"records\": [], \"orders\": []}", 400, "missing_data"},
        {"{\"form\": \"delivery_note\", \"orders\": [[]]}", 400, "bad_records"},
        {"{\"form\": \"delivery_note\", \"orders\": [{\"no\": \"A1\", \"total_words\": \"1x\", \"items\": [{\"qty\": \"2\"}]}]}", 422,
         "bad_data", 1, "total_words"},
        {"{\"form\": \"delivery_note\", \"records\": {}}", 400, "bad_records"},
        {"{\"form\": \"delivery_note\", \"data\": \"a\\n1\\n\", \"format\": \"xml\"}", 400, "bad_format"},
        {"{\"form\": \"delivery_note\", \"data\": 5, \"format\": \"csv\"}", 400, "bad_data_text"},
        {"{\"form\": \"delivery_note\", \"copies\": 0, \"records\": [{}]}", 400, "bad_copies"},
        {"{\"form\": \"delivery_note\", \"copies\": \"2\", \"records\": [{}]}", 400, "bad_copies"},
        {"{\"form\": \"delivery_note\", \"pdf\": 1, \"records\": [{}]}", 400, "bad_pdf"},
        {"{\"form\": \"delivery_note\", \"printer\": \"Nobody\", \"records\": [{\"no\": \"A1\"}]}", 404,
         "printer_not_found"},
        {"{\"form\": \"delivery_note\", \"records\": []}", 422, "no_records"},
        {"{\"form\": \"delivery_note\", \"records\": [{\"no\": \"A1\"}, {\"no\": \"A2\", \"total_words\": \"12a\"}]}",
         422, "bad_data", 2, "total_words"},
        {"{\"form\": \"delivery_note\", \"records\": [{\"no\": \"A1\", \"customer\": [1]}]}", 422, "bad_data"},
        {"{\"form\": \"delivery_note\", \"format\": \"csv\", \"data\": \"no,total_words\\nA1,3\\nA2,\\nA3,x\\n\"}",
         422, "bad_data", 3, "total_words"},
        {"{\"form\": \"delivery_note\", \"format\": \"json\", \"data\": \"[{\\\"no\\\": \"}", 422, "bad_data"},
    };
    for (const Case& c : cases) {
        const ApiResponse response = call("POST", "/v1/jobs", c.body);
        EXPECT_EQ(response.status, c.status) << c.body << '\n' << response.body;
        const json error = parsed(response)["error"];
        EXPECT_EQ(error["code"], c.code) << c.body;
        EXPECT_FALSE(error["message"].get<std::string>().empty()) << c.body;
        EXPECT_EQ(error.contains("record") ? std::optional(error["record"].get<std::int64_t>()) : std::nullopt,
                  c.record)
            << c.body;
        if (c.field) {
            EXPECT_EQ(error["field"], *c.field) << c.body;
        }
    }
    // The message is the one zarvo-render gives for the same data file.
    const json error = parsed(call("POST", "/v1/jobs",
                                   "{\"form\": \"delivery_note\", \"records\": [{\"no\": \"A1\", \"total_words\": \"12a\"}]}"))["error"];
    EXPECT_EQ(error["message"], "第 1 筆資料, 欄位「total_words」: 「12a」不是金額");
    EXPECT_TRUE(spoolFiles().empty());
}

TEST_F(ServiceApiTest, AcceptedJobsAreOnDiskBeforeTheAnswerAndPrintedInOrder) {
    const ApiResponse first = call("POST", "/v1/jobs",
                                   "{\"form\": \"delivery_note\", \"records\": [{\"no\": \"A1\", \"customer\": \"王\"}]}");
    ASSERT_EQ(first.status, 202) << first.body;
    const std::string id = parsed(first)["id"];
    // Written and private before the caller hears of it, though nothing runs yet.
    struct stat info {};
    ASSERT_EQ(::stat(spool.recordPath(id).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(spool.folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(parsed(call("GET", "/v1/jobs/" + id))["state"], "queued");

    const ApiResponse second = call("POST", "/v1/jobs",
                                    "{\"form\": \"delivery_note\", \"printer\": \"Back\", \"copies\": 2, \"format\": "
                                    "\"csv\", \"data\": \"no,customer\\nB1,x\\nB2,y\\n\"}");
    ASSERT_EQ(second.status, 202) << second.body;
    const ApiResponse pdf = call("POST", "/v1/jobs", "{\"form\": \"delivery_note\", \"pdf\": true, \"records\": [{}]}");
    ASSERT_EQ(pdf.status, 202) << pdf.body;
    EXPECT_EQ(call("POST", "/v1/jobs", "{\"form\": \"delivery_note\", \"records\": [{}]}").status, 429);

    jobs.start();
    ASSERT_TRUE(jobs.waitIdle(20000));
    const json one = parsed(call("GET", "/v1/jobs/" + id));
    EXPECT_EQ(one["state"], "done") << one;
    EXPECT_EQ(one["printer"], "Office");
    EXPECT_EQ(one["sheets"], 1);
    const json two = parsed(call("GET", "/v1/jobs/" + std::string(parsed(second)["id"])));
    EXPECT_EQ(two["state"], "done") << two;
    EXPECT_EQ(two["printer"], "Back");
    EXPECT_EQ(two["sheets"], 4);
    EXPECT_EQ(printers.jobsStarted(), 3);
    // A job for a printer has no PDF; a finished one cannot be cancelled.
    EXPECT_EQ(call("GET", "/v1/jobs/" + id + "/pdf").status, 404);
    EXPECT_EQ(parsed(call("DELETE", "/v1/jobs/" + id))["error"]["code"], "job_ended");
    EXPECT_EQ(parsed(call("GET", "/v1/jobs/" + std::string(parsed(pdf)["id"])))["state"], "done");
}

// A job may give its form's database query parameters instead of records:
// the rows are fetched when it is accepted and printed as records would be.
TEST_F(ServiceApiTest, AJobForAFormWithADatabaseGivesItsParameters) {
    const std::string script = dir.write("tables.sql", test::deliveryNoteTables(ZARVO_SOURCE_DIR));
    ASSERT_EQ(std::system(("sqlite3 '" + (dir.path() / "forms/orders.db").string() + "' < '" + script + "'").c_str()), 0);
    std::string query = test::deliveryNoteOrdersQuery();
    query.replace(query.find(" ORDER BY"), 0, " WHERE no = :no OR :no = 'all'");
    dir.write("forms/delivery_note.zarvo", deliveryNote("zarvo") + "\n[Block date]\nformat=roc-date\n\n[Database]\n"
              "driver=sqlite\ndatabase=orders.db\nquery=\"" + query + "\"\nitems=\"" +
              test::deliveryNoteItemsQuery() + "\"\n");
    const struct {
        std::string params;
        int status;
        std::string code;
    } cases[] = {
        {"{\"no\": \"SH1130614027\"}", 202, ""},
        {"[\"SH1130614027\"]", 400, "bad_params"},
        {"{\"no\": [1]}", 400, "bad_params"},
        {"{}", 422, "database_error"},
        {"{\"no\": \"none\"}", 422, "no_records"},
        {"{\"no\": \"all\"}", 202, ""},
    };
    std::vector<std::string> ids;
    for (const auto& c : cases) {
        const ApiResponse response =
            call("POST", "/v1/jobs", "{\"form\": \"delivery_note\", \"params\": " + c.params + "}");
        EXPECT_EQ(response.status, c.status) << c.params << response.body;
        if (c.status == 202) {
            ids.push_back(parsed(response)["id"]);
        } else {
            EXPECT_EQ(parsed(response)["error"]["code"], c.code) << c.params;
        }
    }
    // The first order's three sheets; both orders' four.
    jobs.start();
    ASSERT_TRUE(jobs.waitIdle(20000));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(parsed(call("GET", "/v1/jobs/" + ids[0]))["sheets"], 3);
    EXPECT_EQ(parsed(call("GET", "/v1/jobs/" + ids[1]))["sheets"], 4);
    // A query the database rejects is said as zarvo-render says it.
    dir.write("forms/delivery_note.zarvo", "[Database]\ndriver=sqlite\ndatabase=orders.db\nquery=SELECT x FROM nowhere\n");
    const json refused = parsed(call("POST", "/v1/jobs", "{\"form\": \"delivery_note\", \"params\": {}}"));
    EXPECT_EQ(refused["error"]["code"], "database_error");
    EXPECT_NE(refused["error"]["message"].get<std::string>().find("第 4 行): 資料庫不接受這個查詢: no such table"),
              std::string::npos)
        << refused;
}

TEST_F(ServiceApiTest, AQueuedJobIsCancelledForGood) {
    const ApiResponse accepted =
        call("POST", "/v1/jobs", "{\"form\": \"delivery_note\", \"records\": [{\"no\": \"A1\"}]}");
    ASSERT_EQ(accepted.status, 202);
    const std::string id = parsed(accepted)["id"];
    for (int i = 0; i < 2; ++i) {
        const ApiResponse cancelled = call("DELETE", "/v1/jobs/" + id);
        EXPECT_EQ(cancelled.status, 200);
        EXPECT_EQ(parsed(cancelled)["state"], "cancelled");
    }
    EXPECT_EQ(parseJobRecord(test::TempDir::read(spool.recordPath(id)))->state, JobState::Cancelled);
    jobs.start();
    ASSERT_TRUE(jobs.waitIdle(20000));
    EXPECT_EQ(printers.jobsStarted(), 0);
}

TEST(JsonDepth, CountsArraysAndObjectsOutsideStrings) {
    struct Case {
        std::string text;
        bool within;
    } cases[] = {
        {std::string(64, '[') + std::string(64, ']'), true},
        {std::string(65, '[') + std::string(65, ']'), false},
        {std::string(65, '{'), false},
        {"{\"a\": \"" + std::string(100, '[') + "\"}", true},
        {"{\"a\": \"\\\"" + std::string(100, '{') + "\"}", true},
        {"[" + std::string(100, ']') + std::string(64, '['), true},
    };
    for (const Case& c : cases) EXPECT_EQ(jsonDepthWithin(c.text, 64), c.within) << c.text.substr(0, 20);
}

}  // namespace
}  // namespace zarvo

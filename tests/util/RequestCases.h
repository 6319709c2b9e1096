#ifndef TESTS_UTIL_REQUESTCASES_H
#define TESTS_UTIL_REQUESTCASES_H

#include <fstream>
#include <string>
#include <vector>

// The table of what the front doors say of a string,
// tests/data/request/cases.tsv: every front door's test reads it.
struct RequestCase {
    std::string outcome; // "refused", "warned" or "built"
    bool files = false;  // the string names files
    std::string text;    // line ends and the data folder put in
    std::string phrase;  // what every front door shows ("-": nothing in particular)
};

inline std::string RequestCaseText(std::string s, const std::string& data)
{
    for (size_t at; (at = s.find("@DATA@")) != std::string::npos;) s.replace(at, 6, data);
    for (size_t at; (at = s.find("\\n")) != std::string::npos;) s.replace(at, 2, "\n");
    return s;
}

inline std::vector<RequestCase> LoadRequestCases(const std::string& testData)
{
    const std::string data = testData + "/request";
    std::vector<RequestCase> cases;
    std::ifstream in(data + "/cases.tsv");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> cols;
        size_t start = 0;
        for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
            cols.push_back(line.substr(start, tab - start));
        cols.push_back(line.substr(start));
        if (cols.size() != 4) continue;
        RequestCase c;
        c.outcome = cols[0];
        c.files = cols[1] == "files";
        c.text = RequestCaseText(cols[2], data);
        c.phrase = RequestCaseText(cols[3], data);
        cases.push_back(c);
    }
    return cases;
}

#endif

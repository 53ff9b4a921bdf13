#pragma once
// Layouts that differ only by a few print switches (lines shown or printed
// white): each variant is built the first time it is asked for and kept for
// the program's life, as a report's description must outlive every preview
// that draws from it.

#include "report/ReportDef.h"

#include <functional>
#include <map>

namespace lv::print {

class LayoutVariants {
public:
    explicit LayoutVariants(std::function<report::ReportDef(unsigned switches)> make) : m_make(std::move(make)) {}

    const report::ReportDef& operator()(unsigned switches)
    {
        auto it = m_built.find(switches);
        if (it == m_built.end()) it = m_built.emplace(switches, m_make(switches)).first;
        return it->second;
    }

private:
    std::function<report::ReportDef(unsigned)> m_make;
    std::map<unsigned, report::ReportDef> m_built;   // nodes never move
};

} // namespace lv::print

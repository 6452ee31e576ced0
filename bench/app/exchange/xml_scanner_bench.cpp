/*
 * Measures how fast the XML scanner gets through a plan held in memory, pulling tokens until End
 * and fetching the raw S attribute of each B tag without parsing its numbers.
 */
#include "app/exchange/xml/xml_scanner.h"

#include <benchmark/benchmark.h>

namespace kib {
namespace {

/// Like a plan, which is nearly all vertices: about 45 MB.
QByteArray ManyRings()
{
    // A ring takes 1,537 bytes: 48 vertices of 31 bytes and 49 bytes around them.
    const QByteArray ring = "<PSK PSK=\"12a\" PSK_P=\"1.25\">\r\n<L>\r\n" +
                            QByteArray("<B S=\"1046123.25$742456.50\"/>\r\n").repeated(48) +
                            "</L>\r\n</PSK>\r\n";
    return "<DATAISLH>" + ring.repeated(30'000) + "</DATAISLH>";
}

void ScanPlan(benchmark::State& state)
{
    const QByteArray content = ManyRings();
    for (auto _ : state) {
        XmlScanner scanner(content, XmlScanner::Syntax::Strict);
        for (XmlToken token; (token = scanner.Next()) != XmlToken::End;) {
            if (token == XmlToken::StartTag && scanner.Name() == "B")
                benchmark::DoNotOptimize(scanner.RawAttribute("S"));
        }
    }
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(ScanPlan)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kib

#include "domain_extraction/WebNames.h"

#include "ExactBuffer.h"
#include "KnownHost.h"
#include "WebCollectorTesting.h"
#include "domain_extraction/DomainCollector.h"
#include "domain_extraction/EncodedText.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <libpsl.h>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utf8.h>
#include <vector>

namespace {

using domain_extraction::WebNameCollector;
using domain_extraction::WebNameOptions;
using testing_support::ExactBuffer;

std::u16string Utf16(std::string_view utf8) {
    return utf8::utf8to16(utf8);
}

/// The hosts of `text` fed in pieces cut at `cuts` (each piece in an exactly-sized buffer).
template <class Char>
std::string HostsInPieces(std::basic_string_view<Char> text, std::vector<std::size_t> cuts,
                          WebNameOptions options = {}) {
    WebNameCollector collector(options);
    std::size_t from = 0;
    cuts.push_back(text.size());
    for (const std::size_t cut : cuts) {
        const ExactBuffer<Char> piece(text.substr(from, cut - from));
        if constexpr (sizeof(Char) == 1) {
            collector.feedUtf8(std::string_view(piece.view()));
        } else {
            collector.feedUtf16(piece.view());
        }
        from = cut;
    }
    collector.endToken();
    return std::string(collector.joined());
}

std::string HostsOf(std::string_view text, WebNameOptions options = {}) {
    return HostsInPieces(text, {}, options);
}

/// The hosts of `text` by the engine's general paths alone (see UseGeneralPathsOnly).
template <class Char>
std::string HostsByGeneralPaths(std::basic_string_view<Char> text, WebNameOptions options = {}) {
    WebNameCollector collector(options);
    domain_extraction::detail::UseGeneralPathsOnly(collector);
    const ExactBuffer<Char> whole(text);
    if constexpr (sizeof(Char) == 1) {
        collector.feedUtf8(std::string_view(whole.view()));
    } else {
        collector.feedUtf16(whole.view());
    }
    collector.endToken();
    return std::string(collector.joined());
}

struct Case {
    const char* name;
    std::string_view text;
    std::string_view hosts; ///< joined by '\n', each followed by one
};

class WebNamesCase : public ::testing::TestWithParam<Case> {};

TEST_P(WebNamesCase, ListsTheHosts) {
    const Case& c = GetParam();
    EXPECT_EQ(HostsOf(c.text), c.hosts) << c.text;
    EXPECT_EQ(HostsByGeneralPaths(c.text), c.hosts) << "general paths: " << c.text;
    if (utf8::is_valid(c.text.begin(), c.text.end())) {
        const std::u16string wide = Utf16(c.text);
        EXPECT_EQ(HostsInPieces(std::u16string_view(wide), {}), c.hosts) << "UTF-16: " << c.text;
    }
}

const auto CaseName = [](const auto& info) { return std::string(info.param.name); };

const Case kWhere[] = {
    {"BareName", "see example.com for more", "example.com\n"},
    {"WebAddress", "at https://salsa.debian.org/team/pkg.git today", "salsa.debian.org\n"},
    {"AnySchemeLetters",
     "ftp://ftp.example.org/pub HTTP://Upper.Example.NET/x svn+ssh://svn.example.de/r",
     "ftp.example.org\nupper.example.net\nsvn.example.de\n"},
    {"SchemeRelative", "src=//cdn.example.net/lib.js", "cdn.example.net\n"},
    {"UserInfoAndPortRemoved", "ftp://user:pw@host.example.com:21/", "host.example.com\n"},
    {"UserInfoThatLooksLikeAHost", "https://mirror.example.org:secret@real.example.com/",
     "real.example.com\n"},
    {"PortWithoutScheme", "host.example.com:8080/status", "host.example.com\n"},
    {"MailAddress", "john.doe@mail.example.fr wrote", "mail.example.fr\n"},
    {"Share",
     R"(\\fileserver.example.com\share \\files.example.org C:\dir\file.com a\\b.example.net)",
     "fileserver.example.com\nfiles.example.org\n"},
    {"UnicodeBrackets",
     "⟨http://rfc.example.org/rfc.txt⟩ «a.example.net» 「b.example.jp」 ⦅c.example.com⦆",
     "rfc.example.org\na.example.net\nb.example.jp\nc.example.com\n"},
    {"Mailto", "mailto:maint@lists.debian.org?subject=x", "lists.debian.org\n"},
    {"MailInAngleBrackets", " -- Jane Roe <jane@roe.example.org>  Mon", "roe.example.org\n"},
    {"LocalPartNeverListed", "info.de@example.com", "example.com\n"},
    {"ScpStyleAddress", "git@github.com:user/repo.git", "github.com\n"},
    {"WrappedInPunctuation", "(a.com) [b.org] {c.net} \"d.de\" <e.fr> 'f.nl' «g.ch» “h.at”",
     "a.com\nb.org\nc.net\nd.de\ne.fr\nf.nl\ng.ch\nh.at\n"},
    {"FollowedByPunctuation", "a.com, b.org. c.net: d.de! e.fr... f.nl; g.ch? h.at)",
     "a.com\nb.org\nc.net\nd.de\ne.fr\nf.nl\ng.ch\nh.at\n"},
    {"Possessive", "example.com's and example.org’s", "example.com\nexample.org\n"},
    {"PathGivesItsHostOnly", "docs.example.com/guide/readme.md and example.org/a/b.com",
     "docs.example.com\nexample.org\n"},
    {"QueryGivesAddressesOnly", "https://example.com/?next=https://other.org/x&h=third.net",
     "example.com\nother.org\n"},
    {"AddressesInsideAPath",
     "[![b](https://img.example.com/b.svg)](https://host.example.org/p/1) "
     "https://a.example.com/x(y.example.net)/f(1://z.example.net)[mailto:m@q.example.net]",
     "img.example.com\nhost.example.org\na.example.com\n"},
    {"FragmentGivesNothing", "example.com#see.other.org", "example.com\n"},
    {"HashThatStartsAWord",
     "#FallbackNTP=0.debian.pool.ntp.org 1.debian.pool.ntp.org #tag.example.de",
     "0.debian.pool.ntp.org\n1.debian.pool.ntp.org\ntag.example.de\n"},
    {"LocalPartWithMarks",
     "From SRS0=aO/p=ON=lists.example.org=None@bounce2.pobox.com  Fri Nov 26 "
     "a/p=x@b.example.com a!b#c$d%e&f'g*h+i/j=k?l^m_n{o}p~q@c.example.net "
     "<anty.sk+git at gmail.com>",
     "bounce2.pobox.com\nb.example.com\nc.example.net\ngmail.com\n"},
    {"PathThatIsNoLocalPart", "src/(x)@d.example.com https://e.example.com/@user.example.org",
     "e.example.com\n"},
    {"PathWithoutHost", "/usr/share/doc/foo.com debian/control.in src/main.rs ../up.de", ""},
    {"WindowsPath", "C:\\dir\\file.com and \\\\server\\share\\x.org", ""},
    {"MarkdownLink", "[the site](https://site.example.org/path) done", "site.example.org\n"},
    {"HyphenatedAtALineEnd",
     "such as \"ex\u2010\n\t  ample.org\". http://git.savan\u2010\r\n   nah.gnu.org/cgit/ "
     "domain:example.do\u2010\n main.com. soft\u00AD\nhy.example.net",
     "example.org\ngit.savannah.gnu.org\nexample.domain.com\nsofthy.example.net\n"},
    {"HyphenThatStays",
     "host.example.com\u2010\n based, well\u2010\n known. a.example.de\u2010 b.example.fr "
     "c.example.it-\nd.example.es x.example.at\u2010\n\n y.example.be",
     "host.example.com\na.example.de\nb.example.fr\nc.example.it\nd.example.es\n"
     "x.example.at\ny.example.be\n"},
    {"UnicodeSpaceEndsAWord", "a/b\u00A0example.com", "example.com\n"},
    {"KeyValue", "Homepage=https://home.example.org url=plain.example.net",
     "home.example.org\nplain.example.net\n"},
    {"Ipv6AuthorityHasNoHost", "http://[2001:db8::1]:80/x.com", ""},
    {"FirstSeenOrderEachOnce", "b.com a.com b.com https://a.com/ c.com", "b.com\na.com\nc.com\n"},
    {"FullStopsOfOtherScripts", "例子。中国 and ｅｘａｍｐｌｅ．ｃｏｍ",
     "例子.中国\nexample.com\n"},
};
INSTANTIATE_TEST_SUITE_P(WhereHostsAreFound, WebNamesCase, ::testing::ValuesIn(kWhere), CaseName);

const Case kDefanged[] = {
    {"Brackets", "example[.]com", "example.com\n"},
    {"Parentheses", "example(.)com", "example.com\n"},
    {"Braces", "example{.}com", "example.com\n"},
    {"Word", "example[dot]com and sub[DOT]example(dot)org", "example.com\nsub.example.org\n"},
    {"Schemes", "hxxp://evil.example.ru/a hxxps://bad.example.cn",
     "evil.example.ru\nbad.example.cn\n"},
    {"Everything", "hxxps[:]//x[.]example[.]co[.]uk/a", "x.example.co.uk\n"},
    {"SchemeInBrackets", "hxxps[://]y[.]example[.]org", "y.example.org\n"},
    {"MailAt", "abuse[@]example[.]net", "example.net\n"},
    {"NotADefang", "f(x).com [x].org (.com) a[.b.com", "b.com\n"},
    {"OpenersGivenUp", "a[[.]b.com x[(dot)y.org sub[d[dot]example[dot]org",
     "b.com\ny.org\nexample.org\n"},
    {"ShortWordsOfOpeners", "[ ( { [d [do [dot (do a.com", "a.com\n"},
    {"EscapedSlashes", R"("https:\/\/host.example.org\/a" "\/\/cdn.example.net\/x")",
     "host.example.org\ncdn.example.net\n"},
    {"PercentEncoded", "https%3A%2F%2Fpct.example.org%2Fx https%3a%2f%2flow.example.org",
     "pct.example.org\nlow.example.org\n"},
    {"PercentEncodedUserInfo", "http://john%40example.com:pw@mail.example.com/",
     "mail.example.com\n"},
    {"HyphensEndingTheWord",
     "host.example.com- https://web.example.org-- me@mail.example.net- (paren.example.de-) "
     "configure.info-[1-3] a.example.com-,",
     "host.example.com\nweb.example.org\nmail.example.net\na.example.com\n"},
    {"PercentSignsElsewhere", "100% sure: a%2Fb.example.com%zz x%2.example.org", "2.example.org\n"},
    // The digits of any other escape go with it: a space, a quotation mark; an escaped
    // non-ASCII character spoils its name, as a byte that is no UTF-8 does.
    {"OtherPercentEscapes",
     "foo%20bar.example.com %22quoted.example.org%22 100%free.example.net foo://go%C8%99u.ro "
     "%E2%80%9Cnone.example.com",
     "bar.example.com\nquoted.example.org\nfree.example.net\n"},
};
INSTANTIATE_TEST_SUITE_P(Defanged, WebNamesCase, ::testing::ValuesIn(kDefanged), CaseName);

const Case kValidity[] = {
    {"OneLabel", "localhost https://intranet/ me@server", ""},
    {"UnknownEnding", "foo.h general.h e.g i.e. file.txt archive.tar.gz example.local", ""},
    {"NumbersOnlyEnding", "10.0.0.1 1.2.3.4 version-1.2 v2.0 http://192.168.1.1/", ""},
    {"LabelsOfSixtyThreeAndSixtyFour",
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com "
     "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb.com",
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.com\n"},
    {"Hyphens", "-lead.com trail-.com mid-dle.com ab--cd.com xn--mnchen-3ya.com",
     "mid-dle.com\nmünchen.com\n"},
    {"Underscore", "_dmarc.example.com some_var.net", ""},
    {"EmptyLabel", "example..com a.de..", "a.de\n"},
    {"InvalidUtf8", "caf\xC3.com bad\xFF.org", ""},
    {"BadPunycode", "xn--zz.de xn--abc.com", ""},
    {"PrivateSectionEnding", "project.github.io", "project.github.io\n"},
    {"WildcardOnlyEnding", "www.example.ck", "www.example.ck\n"},
    {"EndingKnownOnlyBelow", "tuks.co.za translate.org.za example.za",
     "tuks.co.za\ntranslate.org.za\n"},
};
INSTANTIATE_TEST_SUITE_P(Validity, WebNamesCase, ::testing::ValuesIn(kValidity), CaseName);

const Case kCaseAndUnicode[] = {
    {"OneNameWhateverTheCase", "Example.COM example.com EXAMPLE.com", "example.com\n"},
    {"UnicodeNames", "münchen.de пример.рф", "münchen.de\nпример.рф\n"},
    {"UnicodeCaseFolded", "MÜNCHEN.DE münchen.de", "münchen.de\n"},
    {"EncodedFormShownInUnicode", "XN--MNCHEN-3YA.DE münchen.de", "münchen.de\n"},
    // "--" across the eighth and ninth bytes, and across the 16th and 17th.
    {"EncodedLabelFurtherOn", "abcd.XN--Mnchen-3ya.DE abcdefghijkl.XN--MNCHEN-3YA.de",
     "abcd.münchen.de\nabcdefghijkl.münchen.de\n"},
    {"DecomposedInputComposed", "mu\xCC\x88nchen.de", "münchen.de\n"},
    {"EmojiIsPunctuation", "😀example.com", "example.com\n"},
};
INSTANTIATE_TEST_SUITE_P(CaseAndUnicode, WebNamesCase, ::testing::ValuesIn(kCaseAndUnicode),
                         CaseName);

const Case kFileNames[] = {
    {"BareTwoLabelFileNames",
     "readme.md setup.py build.sh video.mov main.rs tool.pl Makefile.am "
     "configure.ac meson.build data.zip",
     ""},
    {"InsideAWebAddress", "https://setup.py/x http://readme.md", "setup.py\nreadme.md\n"},
    {"AfterAt", "me@build.sh", "build.sh\n"},
    {"WithWww", "www.video.mov", "www.video.mov\n"},
    {"FileLikeSecondLabel",
     "config.h.in foo.desktop.in bundle.js.map page.1.in pubring.gpg.save libjpeg.map.in", ""},
    {"EndingsSeenOnFiles", "Makefile.inc package.NEWS nano.save", ""},
    {"TemplatesABuildFillsIn", "libxslt.manifest.in po.makevars.in iitb.ac.in", "iitb.ac.in\n"},
    {"EncodedLabelOfNoName", "XN--MNCH444444444t444444444444-3YA.DE xn--mnchen-3ya.de",
     "münchen.de\n"},
    {"InfoManualNamesItself",
     "This is bzip2.info, produced by makeinfo version 6.8 from bzip2.texi.\n"
     "File: bzip2.info,  Node: Top\nsee cachebleed.info, This is x.info",
     "cachebleed.info\nx.info\n"},
    {"WellKnownFileFirst", "README.MSVC.md ChangeLog.old.in readme.example.com",
     "readme.example.com\n"},
    {"HostWithTwoLabelEnding", "iitb.ac.in example.co.in", "iitb.ac.in\nexample.co.in\n"},
    {"ThreeLabelHost", "docs.python.py mail.example.pl", "docs.python.py\nmail.example.pl\n"},
    {"OtherEndingsUntouched", "example.io example.de example.ai",
     "example.io\nexample.de\nexample.ai\n"},
};
INSTANTIATE_TEST_SUITE_P(FileNames, WebNamesCase, ::testing::ValuesIn(kFileNames), CaseName);

const Case kCode[] = {
    {"CalledOrAssigned", "m.group(1) os.open(name) response.info() self.data=data", ""},
    {"Receivers", "self.name this.host cls.search", ""},
    {"ListedWhereTheTextShowsAHost",
     "x.com(1) then x.com; self.host http://self.host/ www.example.com(mirror)",
     "x.com\nself.host\nwww.example.com\n"},
    {"CodeSpans",
     "Use `url.host`, ``sphinx.search``, <code>request.auth.claims.email</code> or "
     "<tt>x.name</tt>; "
     "`example.com` <code>example.de</code> `www.site.name` (host.info)",
     "example.com\nexample.de\nwww.site.name\nhost.info\n"},
    // A call makes code whatever became of the name called, listed before or not.
    {"CallOfANameListedBefore",
     "entry.name and x.co;\nz.w = entry.name(1) + x.co(2) + x.data + y.info", "entry.name\nx.co\n"},
    {"GenericEndingsNearCode",
     "m.group(1)\nname = entry.name\nif req.host and example.org or t.co:\n  www.a.name x.info "
     "irc.libera.chat a.libera.chat",
     "example.org\nt.co\nwww.a.name\nirc.libera.chat\n"},
    {"CountryCodesStay", "t.co(link) x.de = 1 self.id this.example.de", "t.co\nx.de\n"},
    {"AfterTheSign", "host=example.com f(example.org)", "example.com\nexample.org\n"},
    {"AssignedOrComparedAfterBlanks",
     "os.name == 'nt' x.data = y elem.name\t=== m a.example.com b.example.org, = 1",
     "a.example.com\nb.example.org\n"},
    {"AfterAScopeSeparator",
     "server = WEBrick::HTTPServer.new :Port Foo::Bar.open ::a.dev x::b.de tag:c.dev",
     "b.de\nc.dev\n"},
    {"AddressesBeforeTheSign", "https://web.example.com = me@mail.example.org = t.co = 1",
     "web.example.com\nmail.example.org\nt.co\n"},
};
INSTANTIATE_TEST_SUITE_P(Code, WebNamesCase, ::testing::ValuesIn(kCode), CaseName);

// Code is where the text's lines show it: a line that starts as a statement, or goes on
// from a line of code. Prose beside code stays prose.
const Case kCodeLines[] = {
    {"ProseAfterACallInASentence",
     "Call obj.get() and see fmt.dev or gpg.fail, x = a.b too.\nobj.get() and see a.dev\n"
     "m.group(1) b.dev\nm.group(1,\n  c.dev) + d.dev\nobj.get() and see it:\n  e.dev\n",
     "fmt.dev\ngpg.fail\na.dev\nb.dev\ne.dev\n"},
    {"ProseAfterACodeSample",
     "    y.z = os.path.join(a, b)\n\nSee cachebleed.info and travis-ci.community.",
     "cachebleed.info\ntravis-ci.community\n"},
    {"StatementLines", "def f(x):\n    return entry.name\nimport x.data\nconst a = b.info;", ""},
    {"BlockOpenedByAKeyword", "if x.y():\n    a.info\nelse:\n    b.info\nfor i in c.info {", ""},
    {"LineThatEndsOpen", "x.y = f(a,\n      b.info,\n\n      c.info)\nd.info", "d.info\n"},
    {"InterpreterPrompts",
     ">>> sorted([param.name for p in x])\n... wadllib.tests.data, 'x.xml')\n"
     "Then see fmt.dev",
     "fmt.dev\n"},
    {"CommentAmongCode", "x.y = 1\n# mirror at fmt.dev\n// and gpg.fail\nz = w.info",
     "fmt.dev\ngpg.fail\n"},
    {"ProseLineStartingWithAKeyword",
     "for the rest, see fmt.dev\nif in doubt: gpg.fail\nfor (a few) see a.dev\nif (x) {\n  b.dev",
     "fmt.dev\ngpg.fail\na.dev\n"},
    {"InternationalEndingsAreNoCode",
     "y.z = os.path.join(a, b)\nq = пример.рф example.中国 example.ελ example.xn--p1ai\n"
     "`例子.公司` 例子.рф(1) p.xn--p1ai(2)",
     "пример.рф\nexample.中国\nexample.ελ\nexample.рф\n例子.公司\n例子.рф\np.рф\n"},
    // A name that is the whole of a string is data, on a line of code or after a call.
    {"QuotedNamesInCode",
     "psl.get('domain.biz'); // 'b.domain.biz'\n\t{\"a.b.domain.biz\", \"\"},\n"
     "x.y = f('a.info\", \"b.info-\", ' c.info', \"d.info/x\", 'self.name', \"Example.Group\")\n"
     "z.w(e.biz)+z.w('e.biz')",
     "domain.biz\nb.domain.biz\na.b.domain.biz\ne.biz\n"},
    {"IdentifiersWithCapitals",
     "workforcePoolInstalledApp.appMetadata.name YYYYMMDDhhmmss.sZ Example.Group.id "
     "java.security.Security 'Example.Group' GitHub.com "
     "www.SourceForge.net Example.COM https://mixed.exampleHost.org/ me@x.myHost.de",
     "github.com\nwww.sourceforge.net\nexample.com\nmixed.examplehost.org\nx.myhost.de\n"},
    // A member of a class or module named by an acronym, where the ending is generic.
    {"MembersOfAcronyms", "Use IO.open here. IMAP4.host is ''. NASA.gov IBM.com BBC.co.uk API.IO",
     "nasa.gov\nibm.com\nbbc.co.uk\napi.io\n"},
};
INSTANTIATE_TEST_SUITE_P(CodeLines, WebNamesCase, ::testing::ValuesIn(kCodeLines), CaseName);

TEST(WebNames, CodeLinesWherePiecesAreCutAndTextsEnd) {
    const std::string code = "x.y = f(a,\n  b.info,\n# c.info\n" + std::string(900, ' ') +
                             "d.info)\n" + std::string(1100, 'x') + " = 1\n  e.info\n";
    const std::string whole = HostsOf(code);
    EXPECT_EQ(whole, "c.info\ne.info\n"); // e.info: the line before starts too far back
    for (std::size_t cut = 1; cut < code.size(); cut += 7) {
        EXPECT_EQ(HostsInPieces(std::string_view(code), {cut}), whole) << "cut at " << cut;
    }
    // A text that ends open leaves the next one in prose.
    WebNameCollector collector;
    collector.feedUtf8("x.y = f(\n");
    collector.endToken();
    collector.feedUtf8("fmt.dev\n");
    collector.endToken();
    EXPECT_EQ(collector.joined(), "fmt.dev\n");
    EXPECT_EQ(HostsOf("x.y = f(\nfmt.dev\n"), "");
}

// A file gives one list whether it is read raw (textclean-cli, the window's direct clean)
// or decoded first, each byte that is no text shown as U+FFFD (the window's Open).
TEST(WebNames, RawAndDecodedTextGiveOneList) {
    const std::string utf16OddByte("\xff\xfe"
                                   "a\0.\0e\0x\0a\0m\0p\0l\0e\0.\0d\0e\0 \0"
                                   "b\0.\0d\0e\0X",
                                   37);
    const std::string utf16LoneSurrogate("\xff\xfe"
                                         "c\0\x00\xdc.\0d\0e\0 \0d\0.\0d\0e\0",
                                         22);
    const struct {
        std::string bytes;
        std::string_view web;
    } cases[] = {
        {"bad\xc0\xafname.example.com ok.example.org", "ok.example.org\n"},
        {"caf\xe9.example.fr x.example.de\xff y.example.it", "y.example.it\n"},
        {"cut\xe2\x80 z.example.nl a\xe2\x80.example.be", "z.example.nl\n"},
        {"\xef\xbf\xbdw.example.com w.example.com\xef\xbf\xbd", ""},
        {utf16OddByte, "a.example.de\n"},
        {utf16LoneSurrogate, "d.de\n"},
    };
    const auto raw = [](domain_extraction::Collector& collector, const std::string& bytes) {
        domain_extraction::EncodedFeed feed(collector);
        for (std::size_t at = 0; at < bytes.size(); at += 3) {
            feed.feed(std::string_view(bytes).substr(at, 3));
        }
        feed.finish(false);
        return std::string(collector.joined());
    };
    const auto decoded = [](domain_extraction::Collector& collector, const std::string& bytes) {
        collector.feedUtf8(domain_extraction::DecodeToUtf8(bytes));
        collector.endToken();
        return std::string(collector.joined());
    };
    for (const auto& c : cases) {
        WebNameCollector webRaw;
        WebNameCollector webDecoded;
        EXPECT_EQ(raw(webRaw, c.bytes), c.web) << c.bytes;
        EXPECT_EQ(decoded(webDecoded, c.bytes), c.web) << c.bytes;
        domain_extraction::DomainCollector exactRaw;
        domain_extraction::DomainCollector exactDecoded;
        EXPECT_EQ(raw(exactRaw, c.bytes), decoded(exactDecoded, c.bytes)) << c.bytes;
    }
}

struct OptionCase {
    const char* name;
    std::string_view text;
    WebNameOptions options;
    std::string_view hosts;
};

class WebNamesOptionCase : public ::testing::TestWithParam<OptionCase> {};

TEST_P(WebNamesOptionCase, ListsTheHosts) {
    const OptionCase& c = GetParam();
    EXPECT_EQ(HostsOf(c.text, c.options), c.hosts);
    EXPECT_EQ(HostsByGeneralPaths(c.text, c.options), c.hosts) << "general paths";
}

const OptionCase kOptions[] = {
    {"Ascii",
     "münchen.de пример.рф example.com",
     {false, true},
     "xn--mnchen-3ya.de\nxn--e1afmkfd.xn--p1ai\nexample.com\n"},
    {"Registrable",
     "a.b.example.co.uk www.example.co.uk example.com mail.example.com",
     {true, false},
     "example.co.uk\nexample.com\n"},
    {"PublicSuffixIsItsOwnRegistrable",
     "co.uk https://github.io/ a.github.io",
     {true, false},
     "co.uk\ngithub.io\na.github.io\n"},
    // The list's own algorithm: a wildcard rule's parent is its own registrable domain, the
    // names the wildcard matches are public suffixes (listed as they are), and its
    // exceptions are registrable.
    {"RegistrableUnderAWildcardRule",
     "kawasaki.jp www.kawasaki.jp a.b.kawasaki.jp city.kawasaki.jp x.city.kawasaki.jp",
     {true, false},
     "kawasaki.jp\nwww.kawasaki.jp\na.b.kawasaki.jp\ncity.kawasaki.jp\n"},
    {"RegistrablePrivateSection", "a.project.github.io", {true, false}, "project.github.io\n"},
    {"RegistrableUnicode",
     "www.bücher.example.de www.пример.рф",
     {true, false},
     "example.de\nпример.рф\n"},
    {"RegistrableAscii", "www.пример.рф", {true, true}, "xn--e1afmkfd.xn--p1ai\n"},
};
INSTANTIATE_TEST_SUITE_P(Options, WebNamesOptionCase, ::testing::ValuesIn(kOptions), CaseName);

TEST(WebNames, SameResultWherePiecesAreCut) {
    const std::string_view texts[] = {
        ("x https://user:pw@Host.Example.COM:8080/a/b.md, <maint@lists.debian.org> hxxps[:]//"
         "evil[.]example[dot]ru/ (münchen.de) 例子。中国 readme.md www.setup.py C:\\d\\f.com"),
        "😀a.com\u00A0b.org «c.net» example[.]com.\n",
        "os.name  \t== 'nt' a.example.com   b.example.org\t= x.name =y https://c.example.de  =",
        "as \"ex\u2010\n  ample.org\" or ab\u00AD\r\n cd.example.net\u2010\n x a.b\u2010",
        "`url.host` <code>x.name</code> b.name <tt>c.info</tt>`d.org`",
        "x.y = f(\"a.info\", 'b.info', \"c.info-\", z.w('d.info'), e.info)",
    };
    for (const std::string_view text : texts) {
        const std::string whole = HostsOf(text);
        const std::u16string wide = Utf16(text);
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(HostsInPieces(std::u16string_view(wide), {}), whole);
        for (std::size_t cut = 1; cut < text.size(); ++cut) {
            EXPECT_EQ(HostsInPieces(text, {cut}), whole) << "cut at " << cut;
            EXPECT_EQ(HostsInPieces(text, {cut / 2, cut}), whole)
                << "cuts at " << cut / 2 << ", " << cut;
        }
        for (std::size_t cut = 1; cut < wide.size(); ++cut) {
            EXPECT_EQ(HostsInPieces(std::u16string_view(wide), {cut}), whole)
                << "UTF-16 cut at " << cut;
        }
    }
}

TEST(WebNames, MailAndWebAddressesReadAtOnceAgreeWithTheWordReader) {
    // Whole, each word is read at once where its form allows; cut after its first byte it
    // is read by the word reader. Each with what it must give.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"john.doe@Example.COM", "example.com\n"},
        {"@example.com", "example.com\n"},
        {"a.b@", ""},
        {"a@b.", ""},
        {"readme.md@setup.py", "setup.py\n"},
        {"x@y@example.com", "example.com\n"},
        {"http://example.com", "example.com\n"},
        {"HTTP://Example.com/x/readme.md", "example.com\n"},
        {"ftp://a.b.example.org?q=x.com", "a.b.example.org\n"},
        {"hxxps://example.com#top.net", "example.com\n"},
        {"https://example.com\\dir\\f.com", "example.com\n"},
        {"https://example.com/(dot)x[.]net", "example.com\n"},
        {"web.de://example.com/", "web.de\nexample.com\n"},
        {"1http://example.com/a.org", ""},
        {"abcdefghijklmnopq://example.com/", ""},
        {"http://example.com:8080/", "example.com\n"},
        {"http://user@example.com/", "example.com\n"},
        {"http:///example.com", ""},
        {"http://example.com/a\u00A0b.org", "example.com\nb.org\n"},
        {"http://example.com/\u00E9.org", "example.com\n"},
    };
    for (const auto& [word, hosts] : cases) {
        for (const std::string& text : {std::string(word), "x " + std::string(word) + " y",
                                        std::string(50, 'z') + " " + std::string(word) + "."}) {
            EXPECT_EQ(HostsOf(text), hosts) << text;
            EXPECT_EQ(HostsInPieces(std::string_view(text), {text.find(word) + 1}), hosts)
                << "cut: " << text;
        }
    }
}

TEST(WebNames, SameResultAtEveryOffset) {
    // The text is classified in blocks of 64 bytes: every word here meets every place in
    // them, among them words that cross into the next block, words that start in the
    // previous one with no dot there, and words longer than a block.
    const std::string e(40, 'e');
    const std::string f(62, 'f');
    const std::string h(58, 'h');
    const std::string words = "a.com (b.org) x@c.net https://d.example.de/p/q.html " + e + ".com " +
                              f + ".org g.co.uk, " + h + ".io i[.]net j.md " + e + "@k.com.";
    const std::string expected = "a.com\nb.org\nc.net\nd.example.de\n" + e + ".com\n" + f +
                                 ".org\ng.co.uk\n" + h + ".io\ni.net\nk.com\n";
    ASSERT_EQ(HostsOf(words), expected);
    for (std::size_t offset = 1; offset < 130; ++offset) {
        EXPECT_EQ(HostsOf(std::string(offset, ' ') + words), expected) << offset;
        EXPECT_EQ(HostsOf(std::string(offset, 'z') + " " + words), expected) << offset;
    }
}

TEST(WebNames, LongWordsAreReadWithBoundedHolding) {
    // Longer than what is held of a word before it is read as it comes.
    const std::string letters(10000, 'a');
    for (const std::string& text :
         {letters + "/x.com b.com", "https://h.example.com/" + letters + " b.com",
          letters + ".com b.com", "x@" + letters + "q.example.org b.com"}) {
        const std::string whole = HostsOf(text);
        for (const std::size_t cut : {std::size_t{1}, std::size_t{4095}, std::size_t{4097},
                                      std::size_t{9999}, text.size() - 3}) {
            EXPECT_EQ(HostsInPieces(std::string_view(text), {cut}), whole);
            EXPECT_EQ(HostsInPieces(std::string_view(text), {cut, cut + 1}), whole);
        }
    }
    EXPECT_EQ(HostsOf(letters + "/x.com b.com"), "b.com\n");
    EXPECT_EQ(HostsOf("https://h.example.com/" + letters + " b.com"), "h.example.com\nb.com\n");
}

TEST(WebNames, EndTokenEndsAWord) {
    WebNameCollector collector;
    collector.feedUtf8("example");
    collector.endToken();
    collector.feedUtf8(".com https://a");
    collector.endToken();
    collector.feedUtf8(".org/x");
    collector.endToken();
    EXPECT_EQ(collector.joined(), "");
    collector.feedUtf8("example.com");
    collector.endToken();
    EXPECT_EQ(collector.joined(), "example.com\n");
    EXPECT_EQ(collector.count(), 1u);
    // The end of a token is no code span's opener, nor blanks before an assignment, nor a
    // line break after a hyphen.
    const std::array<std::array<std::string_view, 3>, 3> cases = {{
        {"`", "x.name", "x.name\n"},
        {"a.name ", "= 1", "a.name\n"},
        {"ex\u2010\n", "ample.org", "ample.org\n"},
    }};
    for (const auto& [before, after, hosts] : cases) {
        WebNameCollector pieces;
        pieces.feedUtf8(before);
        pieces.endToken();
        pieces.feedUtf8(after);
        pieces.endToken();
        EXPECT_EQ(pieces.joined(), hosts) << before << after;
    }
}

// --- What the mode lists is always a host: checked with the libraries themselves.

::testing::AssertionResult IsKnownHost(const psl_ctx_t* psl, const std::string& name) {
    const std::string why = testing_support::WhyNoKnownHost(psl, name);
    return why.empty() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << why;
}

TEST(WebNames, ListsOnlyHostsWithKnownEndings) {
    const psl_ctx_t* psl = testing_support::SuffixList();
    ASSERT_NE(psl, nullptr);
    const std::vector<std::string_view> parts = {
        "example", "EXAMPLE",   "com", "org",    "de",    "md",  "py",  "xn--",  "xn--mnchen-3ya",
        "münchen", "ß",         "рф",  "пример", "1",     "255", "a",   "-",     "--",
        "_",       "www",       "co",  "uk",     "local", "h",   "txt", "ab--c", "\xFF",
        "\xC3",    "e\xCC\x81", "ｅ",  "😀",      "q"};
    const std::vector<std::string_view> joints = {".", ".", ".", "..",  "[.]", "[dot]",
                                                  "/", "@", ":", "://", " ",   "(",
                                                  ")", ",", "-", "。",  "\\",  "?"};
    std::mt19937 random(20261216);
    std::set<std::string> listed;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int pieces = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < pieces; ++i) {
            text += parts[random() % parts.size()];
            text += joints[random() % joints.size()];
        }
        const std::string hosts = HostsOf(text);
        std::string_view all = hosts;
        while (!all.empty()) {
            const std::size_t end = all.find('\n');
            const std::string host(all.substr(0, end));
            EXPECT_TRUE(IsKnownHost(psl, host)) << "in: " << text;
            listed.insert(host);
            all.remove_prefix(end + 1);
        }
    }
    EXPECT_FALSE(listed.empty());
}

TEST(WebNames, FastPathsAgreeWithTheGeneralPaths) {
    // Texts made of the forms each fast path takes, and of the forms beside them that it
    // must leave to the general path: the block scan (words across 64-byte blocks, words
    // longer than a block), bare names and common addresses read at once, short words
    // skipped, recent candidates answered again, short names judged from their bytes'
    // classes, plain internationalised names converted without libidn2.
    const std::string_view parts[] = {
        "example.com",
        "Example.COM",
        "a.b.example.co.uk",
        "readme.md",
        "www.setup.py",
        "me@build.sh",
        "https://host.example.org/a/b?c#d",
        "HTTP://Up.Example.NET:80/",
        "ftp://u:p@ftp.example.de/",
        "xn--mnchen-3ya.de",
        "münchen.de",
        "MÜNCHEN.de",
        "пример.рф",
        "例子。中国",
        "a--b.example.com",
        "-x.example.com",
        "x-.example.com",
        "1.2.3.4",
        "v1.2",
        "example[.]com",
        "hxxps[:]//evil[dot]example[.]ru/",
        "[",
        "(x)",
        "[do",
        "(.)",
        "john.doe@mail.example.fr",
        "<maint@lists.debian.org>",
        "(host.example.net)",
        "\"quoted.example.com\",",
        "end.",
        "C:\\dir\\file.com",
        "//cdn.example.net/x.js",
        "a_b.example.com",
        "x.com/é",
        "é.example.com",
        "😀a.com",
        "b.org\u00A0c.net",
        "label-that-is-quite-a-lot-longer-than-usual.example.com",
        "averyveryveryveryveryveryveryveryveryverylonglabelname.example.com",
        "a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v.w.x.y.z.example.com",
        "config.h.in",
        "bundle.js.map",
        "iitb.ac.in",
        "co.za",
        "x.co.za",
        "ab.qqq",
        ".",
        "..",
        "...example.com...",
        "@",
        "://",
        "https://",
        "a@b@c.example.com",
        "m.group(1)",
        "https://a.example.com/b.svg)](https://c.example.org/d)",
        "x.example.net/y?u=http://z.example.de",
        "self.name=x",
        "os.name ==",
        "ex\u2010\n  ample.org",
        "a.b\u00AD\nc.example.com",
        "x.data\t= y",
        "`url.host`",
        "<code>req.name</code>",
        "self.host.example.de",
        "x.name(",
        "http://x.name/"};
    const std::string_view gaps[] = {" ", "\n", ", ", "; ", "\t", "\u3000", "|", ""};
    std::mt19937 random(23);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const std::size_t count = 1 + random() % 40;
        for (std::size_t i = 0; i < count; ++i) {
            text += parts[random() % std::size(parts)];
            text += gaps[random() % std::size(gaps)];
        }
        const std::u16string wide = Utf16(text);
        for (const WebNameOptions options :
             {WebNameOptions{}, WebNameOptions{true, false}, WebNameOptions{false, true}}) {
            const std::string fast = HostsOf(text, options);
            EXPECT_EQ(HostsByGeneralPaths(std::string_view(text), options), fast) << text;
            EXPECT_EQ(HostsByGeneralPaths(std::u16string_view(wide), options), fast)
                << "UTF-16: " << text;
        }
    }
}

TEST(WebNames, LongTextsAgreeWithTheGeneralPaths) {
    // Thousands of candidates, recurring near and far and on stronger evidence later, as
    // the judge's table of recent candidates grows; endings of every length.
    std::string text;
    for (int i = 0; i < 6000; ++i) {
        const std::string n = std::to_string(i % 997);
        text += "host" + n + ".example.com ";
        text += "readme" + std::to_string(i % 61) + ".md ";
        text += i % 3 == 0 ? "x.name(" : "x.name ";
        text += "https://x.name/ ";
        text += "a" + std::to_string(i % 89) + ".technology b" + n + ".international ";
        text += "c" + std::to_string(i % 7) + ".qqqqqqqqq m\xC3\xBC" + n + ".de\n";
    }
    EXPECT_EQ(HostsByGeneralPaths(std::string_view(text)), HostsOf(text));
}

TEST(WebNames, CollectorsOnTwoThreadsListTheSame) {
    // The judges share what depends on the suffix list and the libraries alone.
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += "h" + std::to_string(i) + ".example.de x" + std::to_string(i % 300) + ".q" +
                std::to_string(i % 40) + " \xD5\xA1" + std::to_string(i) + ".\xD5\xA2.am ";
    }
    std::string first;
    std::string second;
    std::thread other([&] { first = HostsOf(text); });
    second = HostsOf(text);
    other.join();
    const std::string expected = HostsOf(text);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
}

TEST(WebNames, BytesThatAreNoUtf8AgreeWithTheGeneralPaths) {
    // A byte that is no UTF-8 spoils the name it sits in, by every path: stray, cut short,
    // overlong and surrogate sequences beside plain, internationalised and xn-- names, and
    // runs of random bytes.
    const std::string_view parts[] = {
        "caf\xC3.com",      "\xFF.example.de",  "a.b\xE2\x80.de",   "xn--mnchen-3ya.\200de",
        "m\xC3\xBC.de",     "\xC0\xAE.example", "\xED\xA0\x80.de",  "example.com",
        "\xE2\x80\xA6",     "\xC2\xAD",         "\xF0\x9F\x98.org", "\xD0\xBF\xD1\x80.\xD1\x80\xD1",
        "https://\xE4.de/", "me@x\xF5.com",     "\xE3\x80\x82"};
    const std::string_view gaps[] = {" ", "\n", ".", "", "\xE2\x80\x98"};
    std::mt19937 random(29);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        for (std::size_t i = 0, count = 1 + random() % 30; i < count; ++i) {
            if (random() % 4 == 0) {
                for (std::size_t n = random() % 12; n > 0; --n) {
                    text += static_cast<char>(random() % 3 == 0 ? '.' : random() % 256);
                }
            } else {
                text += parts[random() % std::size(parts)];
            }
            text += gaps[random() % std::size(gaps)];
        }
        EXPECT_EQ(HostsByGeneralPaths(std::string_view(text)), HostsOf(text)) << text;
    }
}

TEST(WebNames, AsciiShortcutAgreesWithTheLibrary) {
    // Names in a web address, where no file-name rule applies: listed exactly when the
    // libraries accept them.
    const psl_ctx_t* psl = testing_support::SuffixList();
    ASSERT_NE(psl, nullptr);
    const std::string_view alphabet = "ab-x1n0.Z_";
    const std::vector<std::string_view> endings = {".com", ".de", ".qqq", ".1", ""};
    std::mt19937 random(7);
    for (int round = 0; round < 20000; ++round) {
        std::string name;
        const std::size_t length = 1 + random() % 9;
        for (std::size_t i = 0; i < length; ++i) {
            name += alphabet[random() % alphabet.size()];
        }
        name += endings[random() % endings.size()];
        std::string lowered = name;
        for (char& c : lowered) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        }
        while (!lowered.empty() && lowered.front() == '.') {
            lowered.erase(0, 1);
        }
        while (!lowered.empty() && lowered.back() == '.') {
            lowered.pop_back();
        }
        const bool expected = !lowered.empty() && IsKnownHost(psl, lowered);
        EXPECT_EQ(HostsOf("https://" + name + "/"), expected ? lowered + "\n" : "") << name;
    }
}

TEST(WebNames, NamesOfEveryLengthAgreeWithTheLibrary) {
    // Dots, hyphens and capitals fall at every place of names up to 96 bytes, on both
    // sides of each 16-byte boundary; none of the endings is a file extension, so bare
    // names, mail hosts and web hosts are all listed exactly when the libraries accept them.
    const psl_ctx_t* psl = testing_support::SuffixList();
    ASSERT_NE(psl, nullptr);
    const std::string_view alphabet = "abcdefgh-.Z1";
    const std::vector<std::string_view> endings = {".com", ".DE",  ".za",       ".qqq",
                                                   ".12",  ".-de", ".abcdefghi"};
    std::mt19937 random(11);
    for (int round = 0; round < 20000; ++round) {
        std::string name;
        const std::size_t length = random() % 87;
        for (std::size_t i = 0; i < length; ++i) {
            name += alphabet[random() % alphabet.size()];
        }
        name += endings[random() % endings.size()];
        std::string lowered = name;
        for (char& c : lowered) {
            c = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        }
        while (!lowered.empty() && lowered.front() == '.') {
            lowered.erase(0, 1);
        }
        while (!lowered.empty() && lowered.back() == '.') {
            lowered.pop_back();
        }
        const std::string expected =
            !lowered.empty() && IsKnownHost(psl, lowered) ? lowered + "\n" : "";
        // Bare, each label with a capital is written in capitals: mixed case in a label
        // may read as a name of code (myURL.host).
        std::string bare = name;
        for (std::size_t start = 0; start < bare.size();) {
            const std::size_t end = std::min(bare.find('.', start), bare.size());
            if (bare.find_first_of('Z', start) < end) {
                for (std::size_t i = start; i < end; ++i) {
                    bare[i] = bare[i] >= 'a' && bare[i] <= 'z' ? static_cast<char>(bare[i] - 32)
                                                               : bare[i];
                }
            }
            start = end + 1;
        }
        EXPECT_EQ(HostsOf(bare), expected) << bare;
        for (const std::string& text : {"https://" + name + "/", "me@" + name}) {
            EXPECT_EQ(HostsOf(text), expected) << text;
        }
    }
}

} // namespace

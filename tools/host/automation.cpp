#include "tools/host/automation.h"
#include "tools/host/numbers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zyhost {

bool readAutomation (std::istream& in, const std::string& sourceName,
                     std::vector<AutomationPoint>& points, std::string& error)
{
	std::string text;
	int lineNumber = 0;
	while (std::getline (in, text))
	{
		++lineNumber;
		const std::string where = sourceName + ":" + std::to_string (lineNumber) + ": ";
		if (!text.empty () && text.back () == '\r')
			text.pop_back ();
		// a byte-order mark, as some editors write one, is no part of the text
		if (lineNumber == 1 && text.rfind ("\xef\xbb\xbf", 0) == 0)
			text.erase (0, 3);
		// '#' starts a comment, at the start of a line or after a point.
		const std::string point = text.substr (0, text.find ('#'));
		std::istringstream fields (point);
		std::vector<std::string> words;
		for (std::string word; fields >> word;)
			words.push_back (word);
		if (words.empty ())
			continue;
		if (words.size () != 3)
		{
			error = where + "expected 'BLOCK TAG VALUE', got '" + text + "'";
			return false;
		}
		int64_t block = 0, tag = 0;
		double value = 0.;
		if (!parseInteger (words[0], block) || block < 0)
		{
			error = where + "bad block '" + words[0] + "' (a whole number from 0)";
			return false;
		}
		if (!parseInteger (words[1], tag) || tag < 0 || tag > UINT32_MAX)
		{
			error = where + "bad tag '" + words[1] + "' (a parameter id, a whole number)";
			return false;
		}
		if (!parseReal (words[2], value) || value < 0. || value > 1.)
		{
			error = where + "bad value '" + words[2] + "' (a normalized value from 0 to 1)";
			return false;
		}
		points.push_back ({block, static_cast<uint32_t> (tag), value, lineNumber});
	}
	if (in.bad ())
	{
		error = sourceName + ": read error";
		return false;
	}
	return true;
}

std::vector<AutomationPoint> effectivePoints (std::vector<AutomationPoint> points)
{
	// a stable sort keeps the file order within a block: the last line of a
	// block and tag is then the last of its run
	std::stable_sort (points.begin (), points.end (),
	                  [] (const AutomationPoint& a, const AutomationPoint& b) {
		                  return a.block < b.block || (a.block == b.block && a.tag < b.tag);
	                  });
	std::vector<AutomationPoint> effective;
	for (size_t i = 0; i < points.size (); ++i)
		if (i + 1 == points.size () || points[i + 1].block != points[i].block ||
		    points[i + 1].tag != points[i].tag)
			effective.push_back (points[i]);
	return effective;
}

bool readAutomationFile (const std::string& path, std::vector<AutomationPoint>& points,
                         std::string& error)
{
	std::ifstream in (path);
	if (!in)
	{
		error = "cannot open automation file '" + path + "': " + std::strerror (errno);
		return false;
	}
	return readAutomation (in, path, points, error);
}

} // namespace zyhost

"""zarvello-site COMMAND ...: finds the command's module and runs its main(argv)."""

import importlib
import sys

# command name -> module of this package
COMMANDS = {
    "new": "new",
    "check": "check",
    "preview": "preview",
    "install": "install",
    "tiles": "tiles",
}


def usage():
    return "usage: zarvello-site {%s} ...  (zarvello-site COMMAND --help for one)" % ",".join(COMMANDS)


def main(argv):
    if not argv or argv[0] in ("-h", "--help"):
        print(usage())
        return 0 if argv else 2
    name = COMMANDS.get(argv[0])
    if name is None:
        print("zarvello-site: no command %r\n%s" % (argv[0], usage()), file=sys.stderr)
        return 2
    try:
        module = importlib.import_module("zarvello_site." + name)
    except ModuleNotFoundError as e:
        if e.name != "zarvello_site." + name:
            raise
        print("zarvello-site: the %s command is not installed" % argv[0], file=sys.stderr)
        return 2
    return module.main(argv[1:])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

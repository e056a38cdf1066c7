'''A GeoClue 2 service for tests (a python-dbusmock template).

The manager hands out one client. Started, the client reports one position, given by the
parameters "latitude", "longitude" and "accuracy"; with "refuse" true it refuses to start, as
GeoClue does for a program it does not allow.
'''

import dbus

BUS_NAME = 'org.freedesktop.GeoClue2'
MAIN_OBJ = '/org/freedesktop/GeoClue2/Manager'
MAIN_IFACE = 'org.freedesktop.GeoClue2.Manager'
SYSTEM_BUS = True

CLIENT_OBJ = '/org/freedesktop/GeoClue2/Client/1'
CLIENT_IFACE = 'org.freedesktop.GeoClue2.Client'
LOCATION_OBJ = '/org/freedesktop/GeoClue2/Location/1'
LOCATION_IFACE = 'org.freedesktop.GeoClue2.Location'


def load(mock, parameters):
    mock.AddMethods(MAIN_IFACE, [
        ('GetClient', '', 'o', f'ret = dbus.ObjectPath("{CLIENT_OBJ}")'),
        ('CreateClient', '', 'o', f'ret = dbus.ObjectPath("{CLIENT_OBJ}")'),
    ])
    mock.AddProperties(MAIN_IFACE, dbus.Dictionary({'InUse': False, 'AvailableAccuracyLevel': dbus.UInt32(8)},
                                                   signature='sv'))
    if parameters.get('refuse', False):
        start = ('raise dbus.exceptions.DBusException("the program is not allowed to see the position", '
                 'name="org.freedesktop.DBus.Error.AccessDenied")')
    else:
        location = {
            'Latitude': dbus.Double(parameters.get('latitude', 0.0)),
            'Longitude': dbus.Double(parameters.get('longitude', 0.0)),
            'Accuracy': dbus.Double(parameters.get('accuracy', 10.0)),
            'Altitude': dbus.Double(-1.7976931348623157e308),
            'Speed': dbus.Double(-1.0),
            'Heading': dbus.Double(-1.0),
            'Description': 'mock',
            'Timestamp': dbus.Struct((dbus.UInt64(0), dbus.UInt64(0)), signature='tt'),
        }
        start = (f'self.AddObject("{LOCATION_OBJ}", "{LOCATION_IFACE}", {location!r}, []) '
                 f'if "{LOCATION_OBJ}" not in objects else None; '
                 f'self.Set("{CLIENT_IFACE}", "Active", True); '
                 f'self.EmitSignal("{CLIENT_IFACE}", "LocationUpdated", "oo", '
                 f'[dbus.ObjectPath("/"), dbus.ObjectPath("{LOCATION_OBJ}")])')
    mock.AddObject(CLIENT_OBJ, CLIENT_IFACE, {
        'Location': dbus.ObjectPath('/'),
        'DistanceThreshold': dbus.UInt32(0),
        'TimeThreshold': dbus.UInt32(0),
        'DesktopId': '',
        'RequestedAccuracyLevel': dbus.UInt32(0),
        'Active': False,
    }, [
        ('Start', '', '', start),
        ('Stop', '', '', f'self.Set("{CLIENT_IFACE}", "Active", False)'),
    ])

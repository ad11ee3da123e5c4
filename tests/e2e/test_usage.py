"""The command line as a whole: what happens without file names."""

from morvelin_e2e import E2ETestCase


class UsageTest(E2ETestCase):

    def test_no_file_argument_shows_help_and_exits_1(self):
        result = self.run_command([])
        self.assertEqual(result.returncode, 1)
        self.assertNotEqual(result.stdout, b"")
        self.assertEqual(self.listdir(), [])

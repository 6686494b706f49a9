// The settings and saved-game records declared as the game has always declared them, serialized by
// the platform's own BinaryFormatter. The storage tests build this with mcs and run it with mono:
//
//   mono Interop.exe write-all DIR    writes every scenario below to DIR/NAME.dat and its dump to DIR/NAME.txt
//   mono Interop.exe dump FILE...     deserializes each file and prints its dump, files separated by "---"
//
// The dump is a line per member, in the text form tests/storage/Dump.h renders from the C++ records.
// The committed files in tests/storage/fixtures were made with write-all.

using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using System.Reflection;
using System.Runtime.Serialization;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;
using System.Text.RegularExpressions;

[Serializable]
public class SaveData {
    public bool ConnectedToGoogle;
    public int LanguageNumber;
    public int Field;
    public string PlayerName = "";
    public string OnlinePlayerName = "";
    public bool FairPlay = true;
    public string AI1Name;
    public string AI2Name;
    public List<object> additionals = new List<object>();
}

[Serializable]
public class Main {
    [Serializable]
    public class Actions {
        [Serializable]
        public class stealed {
            public int stealedStone;
            public int stealedfrom;
            public int steaedfromPlayer;
        }
        public int StoneNumber;
        public int @from;
        public int playernumber;
        public List<stealed> stealedstones = new List<stealed>();
    }
}

[Serializable]
public class SaveGameData {
    public int CountOfPlayer;
    public int[] AIsPiecestoPlace;
    public int Player;
    public int[] PlayerPiecesToPlace;
    public int[] PlayerMills;
    public int[] StonesSet;
    public int[] CurentPlayerStones;
    public int AI1PlayerNumber;
    public int AI2PlayerNumber;
    public string Player1Name;
    public string Player2Name;
    public string Player3Name;
    public string Player1DaedReason;
    public string Player2DaedReason;
    public string Player3DaedReason;
    public int[,] Field;
    public int[] StonePos;
    public int PlayerTurn;
    public int FieldNumber;
    public bool FairPlay = true;
    public bool MultiSteal = true;
    public bool CrackMills;
    public int DrawIn;
    public int PlayerPlayerNumber;
    public int[] StealedStones;
    public int CountOfStealedStones;
    public List<int[,]> oldFields = new List<int[,]>();
    public List<object> additionals = new List<object>();
}

// Our classes under whatever library name a file gives them; the platform's under their own.
sealed class AnyLibraryBinder : SerializationBinder {
    static readonly Regex OwnClass = new Regex(@"(Main\+Actions\+stealed|Main\+Actions|SaveGameData|SaveData), [^\]]*");

    public override Type BindToType(string assemblyName, string typeName) {
        Assembly own = typeof(SaveData).Assembly;
        string local = OwnClass.Replace(typeName, m => m.Groups[1].Value + ", " + own.FullName);
        if (assemblyName.StartsWith("mscorlib")) return Type.GetType(local + ", " + assemblyName, true);
        Type type = own.GetType(typeName);
        if (type == null) throw new SerializationException("unknown class " + typeName);
        return type;
    }
}

static class Scenarios {
    public static SaveData FullSettings() {
        var s = new SaveData {
            ConnectedToGoogle = true, LanguageNumber = 1, Field = 4, PlayerName = "Sie",
            OnlinePlayerName = "Ümit ☃", FairPlay = false, AI1Name = "KI", AI2Name = "KI2",
        };
        s.additionals.AddRange(new object[] { false, true, 5, false, 2, 7, false, false, true, false, "1.2.2" });
        return s;
    }

    public static IEnumerable<KeyValuePair<string, object>> All() {
        yield return Pair("settings-full", FullSettings());
        var firstOnly = FullSettings();
        firstOnly.additionals.RemoveRange(1, 10);
        yield return Pair("settings-first-only", firstOnly);
        var nullTag = FullSettings();
        nullTag.additionals[10] = null;
        yield return Pair("settings-null-tag", nullTag);
        var four = FullSettings();
        four.additionals.RemoveRange(4, 7);
        yield return Pair("settings-four", four);
        var afterEntry4 = FullSettings();
        afterEntry4.additionals.RemoveRange(5, 6);
        yield return Pair("settings-after-entry4", afterEntry4);
        var wrongType = FullSettings();
        wrongType.additionals[3] = 1;
        yield return Pair("settings-wrong-type", wrongType);
        yield return Pair("settings-fresh", new SaveData());
        yield return Pair("game-midgame", MidGame());
        var shortList = MidGame();
        shortList.additionals.RemoveRange(3, 6);
        yield return Pair("game-short", shortList);
        yield return Pair("game-rating", RatingGame());
    }

    static KeyValuePair<string, object> Pair(string name, object record) {
        return new KeyValuePair<string, object>(name, record);
    }

    static int[,] Grid(int points, params int[] occupied) {
        var grid = new int[points, 2];
        for (int p = 0; p < points; ++p) grid[p, 0] = grid[p, 1] = -1;
        for (int i = 0; i < occupied.Length; i += 3) {
            grid[occupied[i], 0] = occupied[i + 1];
            grid[occupied[i], 1] = occupied[i + 2];
        }
        return grid;
    }

    static Main.Actions Act(int stone, int from, int seat, params int[] removals) {
        var a = new Main.Actions { StoneNumber = stone, @from = from, playernumber = seat };
        for (int i = 0; i < removals.Length; i += 3)
            a.stealedstones.Add(new Main.Actions.stealed {
                stealedStone = removals[i], stealedfrom = removals[i + 1], steaedfromPlayer = removals[i + 2] });
        return a;
    }

    // Board 0, a person (seat 0) against the computer (seat 1). Seat 0 closed the mill 0-1-2 with its
    // third piece and took piece 13 from point 8; seat 1 has answered; seat 0 is to move.
    public static SaveGameData MidGame() {
        var g = new SaveGameData {
            CountOfPlayer = 2, AIsPiecestoPlace = new[] { 6, 9 }, Player = 1,
            PlayerPiecesToPlace = new[] { 6, 9, 9 }, PlayerMills = new[] { 1, 0, 0 },
            StonesSet = new[] { 3, 3, 0 }, CurentPlayerStones = new[] { 9, 8, 0 },
            AI1PlayerNumber = 1, AI2PlayerNumber = -1,
            Player1Name = "Sie", Player2Name = "KI", Player3Name = "",
            Player1DaedReason = "", Player2DaedReason = "", Player3DaedReason = "",
            Field = Grid(24, 0, 0, 0, 1, 0, 1, 2, 0, 2, 9, 1, 14, 10, 1, 15),
            StonePos = Enumerable.Repeat(-1, 36).ToArray(),
            PlayerTurn = 0, FieldNumber = 0, FairPlay = true, MultiSteal = true, CrackMills = false,
            DrawIn = 0, PlayerPlayerNumber = 0,
            StealedStones = Enumerable.Repeat(-1, 48).ToArray(), CountOfStealedStones = 1,
        };
        g.StonePos[0] = 0; g.StonePos[1] = 1; g.StonePos[2] = 2; g.StonePos[14] = 9; g.StonePos[15] = 10;
        g.StealedStones[0] = 13;
        g.oldFields.Add(Grid(24, 0, 0, 0, 1, 0, 1, 9, 1, 14));
        g.oldFields.Add(Grid(24, 0, 0, 0, 1, 0, 1, 2, 0, 2, 9, 1, 14, 10, 1, 15));
        var undo = new List<Main.Actions> {
            Act(0, -1, 0), Act(13, -1, 1), Act(1, -1, 0), Act(14, -1, 1), Act(2, -1, 0, 13, 8, 1), Act(15, -1, 1),
        };
        g.additionals.AddRange(new object[] {
            9, true, undo, true, 3, g.oldFields, 1, new List<int> { 0 }, new string[] { "Sie", null, "KI" } });
        return g;
    }

    // Level 4 against the rating opponent, whose plan memory is entry 7.
    static SaveGameData RatingGame() {
        var g = MidGame();
        g.Player2Name = "Computer2";
        g.additionals[4] = 4;
        g.additionals[7] = new List<int> { 5, -1, 12 };
        return g;
    }
}

static class Dump {
    public static string Of(object record) {
        var text = new StringBuilder();
        if (record is SaveData) Settings((SaveData)record, text);
        else Game((SaveGameData)record, text);
        return text.ToString();
    }

    static void Line(StringBuilder text, string name, string value) {
        text.Append(name).Append('=').Append(value).Append('\n');
    }

    static string Str(string s) { return s == null ? "null" : "s:" + s; }
    static string Bool(bool b) { return b ? "true" : "false"; }
    static string Ints(int[] values) { return "[" + string.Join(",", values) + "]"; }

    static string Grid(int[,] grid) {
        var values = new List<int>();
        foreach (int v in grid) values.Add(v);
        return grid.GetLength(0) + "x" + grid.GetLength(1) + Ints(values.ToArray());
    }

    static string Entry(object value) {
        if (value == null) return "null";
        if (value is bool) return "b:" + Bool((bool)value);
        if (value is int) return "i:" + value;
        if (value is string) return "s:" + value;
        if (value is List<int>) return "ints:" + Ints(((List<int>)value).ToArray());
        if (value is string[]) return "strings:[" + string.Join(",", ((string[])value).Select(Str)) + "]";
        return "other:" + value.GetType().Name;
    }

    static void Settings(SaveData s, StringBuilder text) {
        text.Append("SaveData\n");
        Line(text, "ConnectedToGoogle", Bool(s.ConnectedToGoogle));
        Line(text, "LanguageNumber", s.LanguageNumber.ToString());
        Line(text, "Field", s.Field.ToString());
        Line(text, "PlayerName", Str(s.PlayerName));
        Line(text, "OnlinePlayerName", Str(s.OnlinePlayerName));
        Line(text, "FairPlay", Bool(s.FairPlay));
        Line(text, "AI1Name", Str(s.AI1Name));
        Line(text, "AI2Name", Str(s.AI2Name));
        Line(text, "additionals", s.additionals.Count.ToString());
        for (int i = 0; i < s.additionals.Count; ++i) Line(text, "additionals[" + i + "]", Entry(s.additionals[i]));
    }

    static void Game(SaveGameData g, StringBuilder text) {
        text.Append("SaveGameData\n");
        Line(text, "CountOfPlayer", g.CountOfPlayer.ToString());
        Line(text, "AIsPiecestoPlace", Ints(g.AIsPiecestoPlace));
        Line(text, "Player", g.Player.ToString());
        Line(text, "PlayerPiecesToPlace", Ints(g.PlayerPiecesToPlace));
        Line(text, "PlayerMills", Ints(g.PlayerMills));
        Line(text, "StonesSet", Ints(g.StonesSet));
        Line(text, "CurentPlayerStones", Ints(g.CurentPlayerStones));
        Line(text, "AI1PlayerNumber", g.AI1PlayerNumber.ToString());
        Line(text, "AI2PlayerNumber", g.AI2PlayerNumber.ToString());
        Line(text, "Player1Name", Str(g.Player1Name));
        Line(text, "Player2Name", Str(g.Player2Name));
        Line(text, "Player3Name", Str(g.Player3Name));
        Line(text, "Player1DaedReason", Str(g.Player1DaedReason));
        Line(text, "Player2DaedReason", Str(g.Player2DaedReason));
        Line(text, "Player3DaedReason", Str(g.Player3DaedReason));
        Line(text, "Field", Grid(g.Field));
        Line(text, "StonePos", Ints(g.StonePos));
        Line(text, "PlayerTurn", g.PlayerTurn.ToString());
        Line(text, "FieldNumber", g.FieldNumber.ToString());
        Line(text, "FairPlay", Bool(g.FairPlay));
        Line(text, "MultiSteal", Bool(g.MultiSteal));
        Line(text, "CrackMills", Bool(g.CrackMills));
        Line(text, "DrawIn", g.DrawIn.ToString());
        Line(text, "PlayerPlayerNumber", g.PlayerPlayerNumber.ToString());
        Line(text, "StealedStones", Ints(g.StealedStones));
        Line(text, "CountOfStealedStones", g.CountOfStealedStones.ToString());
        Grids(text, "oldFields", g.oldFields);
        Line(text, "additionals", g.additionals.Count.ToString());
        for (int i = 0; i < g.additionals.Count; ++i) {
            string name = "additionals[" + i + "]";
            object value = g.additionals[i];
            if (ReferenceEquals(value, g.oldFields)) Line(text, name, "oldFields");
            else if (value is List<int[,]>) Grids(text, name, (List<int[,]>)value);
            else if (value is List<Main.Actions>) Actions(text, name, (List<Main.Actions>)value);
            else Line(text, name, Entry(value));
        }
    }

    static void Grids(StringBuilder text, string name, List<int[,]> grids) {
        Line(text, name, "grids:" + grids.Count);
        for (int i = 0; i < grids.Count; ++i) Line(text, name + "[" + i + "]", Grid(grids[i]));
    }

    static void Actions(StringBuilder text, string name, List<Main.Actions> actions) {
        Line(text, name, "actions:" + actions.Count);
        for (int i = 0; i < actions.Count; ++i) {
            var a = actions[i];
            var removals = a.stealedstones.Select(r => "(" + r.stealedStone + "," + r.stealedfrom + "," + r.steaedfromPlayer + ")");
            Line(text, name + "[" + i + "]", a.StoneNumber + "," + a.@from + "," + a.playernumber + ":[" + string.Join(",", removals) + "]");
        }
    }
}

static class Program {
    static int Main(string[] args) {
        var formatter = new BinaryFormatter { Binder = new AnyLibraryBinder() };
        if (args.Length == 2 && args[0] == "write-all") {
            foreach (var scenario in Scenarios.All()) {
                string file = Path.Combine(args[1], scenario.Key);
                using (var stream = File.Create(file + ".dat")) formatter.Serialize(stream, scenario.Value);
                File.WriteAllText(file + ".txt", Dump.Of(scenario.Value));
            }
            return 0;
        }
        if (args.Length >= 2 && args[0] == "dump") {
            var output = new StringBuilder();
            for (int i = 1; i < args.Length; ++i) {
                if (i > 1) output.Append("---\n");
                try {
                    using (var stream = File.OpenRead(args[i])) output.Append(Dump.Of(formatter.Deserialize(stream)));
                } catch (Exception e) {
                    output.Append("error: " + e.GetType().Name + ": " + e.Message.Replace('\n', ' ') + "\n");
                }
            }
            Console.Out.Write(output.ToString());
            return 0;
        }
        Console.Error.WriteLine("usage: Interop.exe write-all DIR | dump FILE...");
        return 2;
    }
}

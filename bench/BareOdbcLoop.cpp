// The floor of an ODBC export: runs a query through the ODBC C interface and writes every row
// comma-separated, fetching a row at a time with SQLFetch and each value as text with SQLGetData.
// No quoting, no conversion, no layout: what any ODBC client pays for the same rows.
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <vector>

namespace {

int fail(SQLSMALLINT type, SQLHANDLE handle, const char* what) {
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    std::fprintf(stderr, "bare_odbc_loop: %s: %s %s\n", what, state, message);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: bare_odbc_loop <connection string> <query> <out.csv>\n");
        return 64;
    }
    std::FILE* out = std::fopen(argv[3], "wb");
    if (!out)
        return 73;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    auto* connection = reinterpret_cast<SQLCHAR*>(argv[1]);
    if (!SQL_SUCCEEDED(
            SQLDriverConnect(dbc, nullptr, connection, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
        return fail(SQL_HANDLE_DBC, dbc, "connect");
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(argv[2]), SQL_NTS)))
        return fail(SQL_HANDLE_STMT, stmt, "query");
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    std::vector<char> value(1 << 16);
    SQLRETURN fetched;
    while (SQL_SUCCEEDED(fetched = SQLFetch(stmt))) {
        for (SQLUSMALLINT i = 1; i <= columns; ++i) {
            if (i > 1)
                std::fputc(',', out);
            SQLLEN length = 0;
            // Longer values come in pieces, each but the last filling the buffer.
            SQLRETURN got;
            while (SQL_SUCCEEDED(got = SQLGetData(stmt, i, SQL_C_CHAR, value.data(),
                                                  static_cast<SQLLEN>(value.size()), &length)) &&
                   length != SQL_NULL_DATA) {
                const bool whole = got == SQL_SUCCESS;
                std::fwrite(value.data(), 1, whole ? static_cast<size_t>(length) : value.size() - 1, out);
                if (whole)
                    break;
            }
        }
        std::fputc('\n', out);
    }
    if (fetched != SQL_NO_DATA)
        return fail(SQL_HANDLE_STMT, stmt, "fetch");
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return std::fclose(out) == 0 ? 0 : 74;
}

// What the quoting check must find: texts put in quotes by hand.
QString byName(const QString &name)
{
    return QStringLiteral("select * from spzl where spmc = '") + name + QStringLiteral("'");
}
QString byCode(const QString &code)
{
    return QStringLiteral("select * from spzl where jm = ") + u'\'' + code + u'\'';
}
QString byPart(const QString &part)
{
    return QStringLiteral("select * from spzl where spmc like '%") + part + QStringLiteral("%'");
}
QString byArg(const QString &name)
{
    return QStringLiteral("select * from spzl where spmc = '%1'").arg(name);
}

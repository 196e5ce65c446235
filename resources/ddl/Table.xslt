<?xml version="1.0"?>
<xslt:stylesheet id="Table.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- CREATE TABLE with one column per line: name, complete type, identity, default, NOT NULL. The
       keys, indexes, checks and comments are statements of their own, but for MySQL the key of the
       AUTO_INCREMENT column and the comments go inside (MariaDB takes them only there). -->
  <xslt:template match="Table">
    <xslt:variable name="dialect"><xslt:call-template name="dialect"/></xslt:variable>
    <xslt:variable name="table" select="."/>
    <xslt:variable name="identity" select="Columns/Column[@identity_start][1]"/>
    <xslt:variable name="inline" select="$dialect = 'mysql' and $identity"/>
    <xslt:variable name="comments" select="$dialect = 'mysql' and .//Comment"/>
    <xslt:text>CREATE TABLE </xslt:text>
    <xslt:call-template name="qualified-name">
      <xslt:with-param name="schema" select="@schema"/>
      <xslt:with-param name="name" select="@name"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:text> (&#10;</xslt:text>
    <xslt:for-each select="Columns/Column">
      <xslt:variable name="column" select="."/>
      <xslt:text>  </xslt:text>
      <xslt:call-template name="quote">
        <xslt:with-param name="name" select="@name"/>
        <xslt:with-param name="dialect" select="$dialect"/>
      </xslt:call-template>
      <xslt:text> </xslt:text>
      <!-- A catalog name's parameter list nothing filled ("INTERVAL()") is left out. -->
      <xslt:value-of select="dbinfo:replace(string(DataType/@completeName), '()', '')"/>
      <xslt:choose>
        <xslt:when test="@identity_start and $dialect = 'mysql'">
          <xslt:text> AUTO_INCREMENT</xslt:text>
        </xslt:when>
        <xslt:when test="@identity_start">
          <xslt:text> GENERATED </xslt:text>
          <xslt:choose>
            <xslt:when test="translate(@identity_generated, 'always', 'ALWAYS') = 'ALWAYS'">ALWAYS</xslt:when>
            <xslt:otherwise>BY DEFAULT</xslt:otherwise>
          </xslt:choose>
          <xslt:value-of select="concat(' AS IDENTITY (START WITH ', @identity_start, ' INCREMENT BY ', @identity_inc, ')')"/>
        </xslt:when>
        <xslt:when test="@default">
          <xslt:value-of select="concat(' DEFAULT ', @default)"/>
        </xslt:when>
      </xslt:choose>
      <xslt:if test="@nullable = '0'"><xslt:text> NOT NULL</xslt:text></xslt:if>
      <xslt:if test="$dialect = 'mysql'">
        <xslt:for-each select="$table//Comment[string(@column) = string($column/@name)][1]">
          <xslt:text> COMMENT </xslt:text>
          <xslt:call-template name="comment-literal"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
        </xslt:for-each>
      </xslt:if>
      <xslt:if test="position() != last() or $inline">,</xslt:if>
      <xslt:text>&#10;</xslt:text>
    </xslt:for-each>
    <xslt:if test="$inline">
      <xslt:variable name="key" select="(.//PrimaryKey[REFERENCE/@column = $identity/@name] | .//UniqueConstraint[REFERENCE/@column = $identity/@name])[1]"/>
      <xslt:text>  </xslt:text>
      <xslt:choose>
        <xslt:when test="$key/self::PrimaryKey">
          <xslt:text>PRIMARY KEY </xslt:text>
          <xslt:call-template name="name-list">
            <xslt:with-param name="names" select="$key/REFERENCE/@column"/>
            <xslt:with-param name="dialect" select="$dialect"/>
          </xslt:call-template>
        </xslt:when>
        <xslt:when test="$key">
          <xslt:text>UNIQUE KEY </xslt:text>
          <xslt:call-template name="quote">
            <xslt:with-param name="name" select="string($key/@name)"/>
            <xslt:with-param name="dialect" select="$dialect"/>
          </xslt:call-template>
          <xslt:text> </xslt:text>
          <xslt:call-template name="name-list">
            <xslt:with-param name="names" select="$key/REFERENCE/@column"/>
            <xslt:with-param name="dialect" select="$dialect"/>
          </xslt:call-template>
        </xslt:when>
        <xslt:otherwise>
          <xslt:text>KEY </xslt:text>
          <xslt:call-template name="name-list">
            <xslt:with-param name="names" select="$identity/@name"/>
            <xslt:with-param name="dialect" select="$dialect"/>
          </xslt:call-template>
        </xslt:otherwise>
      </xslt:choose>
      <xslt:text>&#10;</xslt:text>
    </xslt:if>
    <xslt:text>)</xslt:text>
    <xslt:if test="$dialect = 'mysql'">
      <xslt:for-each select=".//Comment[string(@column) = ''][1]">
        <xslt:text> COMMENT=</xslt:text>
        <xslt:call-template name="comment-literal"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
      </xslt:for-each>
    </xslt:if>
    <xslt:text>;&#10;</xslt:text>
  </xslt:template>
</xslt:stylesheet>

<?xml version="1.0"?>
<xslt:stylesheet id="ForeignKey.xslt" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" version="1.0" xmlns:dbinfo="urn:DatabaseInfo">
  <!-- ALTER TABLE ... ADD CONSTRAINT name FOREIGN KEY (columns) REFERENCES table (columns) with the
       key's delete and update rules. -->
  <xslt:template match="ForeignKey">
    <xslt:variable name="dialect"><xslt:call-template name="dialect"/></xslt:variable>
    <xslt:text>ALTER TABLE </xslt:text>
    <xslt:call-template name="part-table"><xslt:with-param name="dialect" select="$dialect"/></xslt:call-template>
    <xslt:text> ADD </xslt:text>
    <xslt:if test="string(@fk_name) != ''">
      <xslt:text>CONSTRAINT </xslt:text>
      <xslt:call-template name="quote">
        <xslt:with-param name="name" select="string(@fk_name)"/>
        <xslt:with-param name="dialect" select="$dialect"/>
      </xslt:call-template>
      <xslt:text> </xslt:text>
    </xslt:if>
    <xslt:text>FOREIGN KEY </xslt:text>
    <xslt:call-template name="name-list">
      <xslt:with-param name="names" select="REFERENCE/@column"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:text> REFERENCES </xslt:text>
    <xslt:call-template name="qualified-name">
      <xslt:with-param name="schema" select="string(@ref_schema)"/>
      <xslt:with-param name="name" select="string(@ref_table)"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:text> </xslt:text>
    <xslt:call-template name="name-list">
      <xslt:with-param name="names" select="REFERENCE/@ref_column"/>
      <xslt:with-param name="dialect" select="$dialect"/>
    </xslt:call-template>
    <xslt:call-template name="key-rule">
      <xslt:with-param name="event" select="'DELETE'"/>
      <xslt:with-param name="rule" select="string(@delete)"/>
    </xslt:call-template>
    <xslt:call-template name="key-rule">
      <xslt:with-param name="event" select="'UPDATE'"/>
      <xslt:with-param name="rule" select="string(@update)"/>
    </xslt:call-template>
    <!-- ODBC deferrability: 5 initially deferred, 6 initially immediate. -->
    <xslt:if test="$dialect = 'pg' and @deferrability = '5'"> DEFERRABLE INITIALLY DEFERRED</xslt:if>
    <xslt:if test="$dialect = 'pg' and @deferrability = '6'"> DEFERRABLE</xslt:if>
    <xslt:text>;&#10;</xslt:text>
  </xslt:template>

  <xslt:template name="key-rule">
    <xslt:param name="event"/>
    <xslt:param name="rule"/>
    <xslt:if test="$rule = 'CASCADE' or $rule = 'RESTRICT' or $rule = 'SET NULL' or $rule = 'NO ACTION' or $rule = 'SET DEFAULT'">
      <xslt:value-of select="concat(' ON ', $event, ' ', $rule)"/>
    </xslt:if>
  </xslt:template>
</xslt:stylesheet>

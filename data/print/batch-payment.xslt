<?xml version="1.0" encoding="UTF-8"?>
<!--
  Print preview of a batch of fee payments: turns a batch file into one HTML
  page with the header, every payment with its fees, the batch total and the
  number of payments.

  Parameters (strings):
    vFileDefaultTemplateXML  file URL of the template copy (one description
                             per fee) that gives the fee descriptions
    vLangXml                 file name, beside this stylesheet, of the
                             language file that gives the labels
    vDecimalSeparator        the decimal separator of the regional settings
    vThousandSeparator       their thousands separator; empty for none
    vAccountHolder           the holder of the batch's deposit account

  Money is shown as the program's windows show it: cut to whole cents, with
  two decimals and grouped thousands, in the separators of the regional
  settings. The batch file writes amounts without grouping and with either
  "." or "," as the decimal separator.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:output method="html" encoding="UTF-8" indent="yes"
              doctype-public="-//W3C//DTD HTML 4.01//EN"
              doctype-system="http://www.w3.org/TR/html4/strict.dtd"/>

  <xsl:param name="vFileDefaultTemplateXML" select="''"/>
  <xsl:param name="vLangXml" select="'batch-payment_en.xml'"/>
  <xsl:param name="vDecimalSeparator" select="'.'"/>
  <xsl:param name="vThousandSeparator" select="','"/>
  <xsl:param name="vAccountHolder" select="''"/>

  <xsl:variable name="vTemplateFees" select="document($vFileDefaultTemplateXML)/fees/fee"/>
  <xsl:variable name="vLabels" select="document($vLangXml)/labels/label"/>
  <xsl:variable name="vEnglishLabels" select="document('batch-payment_en.xml')/labels/label"/>

  <!-- The label of a key in the chosen language; an empty or missing one
       is reported and replaced by the English label. -->
  <xsl:template name="label">
    <xsl:param name="key"/>
    <xsl:variable name="text" select="string($vLabels[@key = $key])"/>
    <xsl:choose>
      <xsl:when test="normalize-space($text) != ''">
        <xsl:value-of select="$text"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:message>No label "<xsl:value-of select="$key"/>" in <xsl:value-of select="$vLangXml"/>: the English label is shown.</xsl:message>
        <xsl:value-of select="$vEnglishLabels[@key = $key]"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- An amount of the batch file as money: "1520" gives 1,520.00 and
       "-137.5" -137.50 (with "." and "," as the separators); a text that is
       no number is shown as it stands. -->
  <xsl:template name="money">
    <xsl:param name="amount"/>
    <xsl:variable name="text" select="normalize-space(translate($amount, ',', '.'))"/>
    <xsl:choose>
      <!-- Only NaN differs from itself: no number turned into text to test it. -->
      <xsl:when test="number($text) != number($text)">
        <xsl:value-of select="$amount"/>
      </xsl:when>
      <xsl:otherwise>
        <!-- Cut to cents in the text, never rounded through a binary number:
             the whole part, ".", and at most two decimals ("1520" reads as
             "1520.", the same number), in one expression rather than a
             variable with content, which would be a tree of its own for
             every amount. Adding 0 turns a negative zero ("-0.001") into 0.00. -->
        <xsl:value-of select="translate(format-number(number(concat(substring-before(concat($text, '.'), '.'), '.', substring(substring-after($text, '.'), 1, 2))) + 0, '#,##0.00'), '.,', concat($vDecimalSeparator, $vThousandSeparator))"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Every label once, so that a missing one is reported once. -->
  <xsl:variable name="lTitle"><xsl:call-template name="label"><xsl:with-param name="key" select="'title'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lSender"><xsl:call-template name="label"><xsl:with-param name="key" select="'sender'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lAccount"><xsl:call-template name="label"><xsl:with-param name="key" select="'account'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lReference"><xsl:call-template name="label"><xsl:with-param name="key" select="'reference'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lPayment"><xsl:call-template name="label"><xsl:with-param name="key" select="'payment'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lProcedure"><xsl:call-template name="label"><xsl:with-param name="key" select="'procedure'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lApplication"><xsl:call-template name="label"><xsl:with-param name="key" select="'application'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lPublication"><xsl:call-template name="label"><xsl:with-param name="key" select="'publication'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lFileReference"><xsl:call-template name="label"><xsl:with-param name="key" select="'file-reference'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lOwner"><xsl:call-template name="label"><xsl:with-param name="key" select="'owner'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lFeeCode"><xsl:call-template name="label"><xsl:with-param name="key" select="'fee-code'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lDescription"><xsl:call-template name="label"><xsl:with-param name="key" select="'description'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lAmount"><xsl:call-template name="label"><xsl:with-param name="key" select="'amount'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lQuantity"><xsl:call-template name="label"><xsl:with-param name="key" select="'quantity'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lFeeTotal"><xsl:call-template name="label"><xsl:with-param name="key" select="'fee-total'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lDueDate"><xsl:call-template name="label"><xsl:with-param name="key" select="'due-date'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lCountries"><xsl:call-template name="label"><xsl:with-param name="key" select="'countries'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lBatchTotal"><xsl:call-template name="label"><xsl:with-param name="key" select="'batch-total'"/></xsl:call-template></xsl:variable>
  <xsl:variable name="lPaymentCount"><xsl:call-template name="label"><xsl:with-param name="key" select="'payment-count'"/></xsl:call-template></xsl:variable>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title><xsl:value-of select="$lTitle"/></title>
        <style type="text/css">
          body { font-family: "Liberation Sans", Arial, sans-serif; font-size: 10pt; margin: 1.5em; }
          h1 { font-size: 14pt; margin: 0.5em 0; }
          h2 { font-size: 11pt; margin: 1.2em 0 0.3em 0; border-bottom: 1px solid #1f4e79; }
          table { border-collapse: collapse; }
          th, td { padding: 2px 8px; text-align: left; vertical-align: top; }
          table.fees { width: 100%; margin-top: 0.3em; table-layout: fixed; }
          table.fees th { background: #dde6f0; border-bottom: 1px solid #1f4e79; }
          table.fees td { border-bottom: 1px solid #d0d0d0; }
          td.number, th.number { text-align: right; }
          table.totals { margin-top: 1.5em; font-weight: bold; }
          @media print { h2 { page-break-after: avoid; } }
        </style>
      </head>
      <body>
        <img src="print-image.png" alt=""/>
        <xsl:apply-templates select="batch-payment"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="batch-payment">
    <h1><xsl:value-of select="$lTitle"/></h1>
    <xsl:apply-templates select="header"/>
    <xsl:apply-templates select="detail/fees"/>
    <table class="totals">
      <tr>
        <th><xsl:value-of select="$lBatchTotal"/></th>
        <td class="number">
          <xsl:call-template name="money"><xsl:with-param name="amount" select="trailer/batch-pay-total-amount"/></xsl:call-template>
        </td>
      </tr>
      <tr>
        <th><xsl:value-of select="$lPaymentCount"/></th>
        <td class="number"><xsl:value-of select="trailer/total-records"/></td>
      </tr>
    </table>
  </xsl:template>

  <xsl:template match="header">
    <table class="header">
      <tr><th><xsl:value-of select="$lSender"/></th><td><xsl:value-of select="sender/name"/></td></tr>
      <tr>
        <th><xsl:value-of select="$lAccount"/></th>
        <td>
          <xsl:value-of select="mode-of-payment/deposit-account/account-no"/>
          <xsl:if test="normalize-space($vAccountHolder) != ''">
            <xsl:text> </xsl:text>
            <span class="holder"><xsl:value-of select="$vAccountHolder"/></span>
          </xsl:if>
        </td>
      </tr>
      <tr><th><xsl:value-of select="$lReference"/></th><td><xsl:value-of select="payment-reference-id"/></td></tr>
    </table>
  </xsl:template>

  <xsl:template match="fees">
    <h2><xsl:value-of select="$lPayment"/>&#160;<xsl:value-of select="position()"/></h2>
    <table class="payment">
      <tr><th><xsl:value-of select="$lProcedure"/></th><td><xsl:value-of select="@procedure"/></td></tr>
      <tr><th><xsl:value-of select="$lApplication"/></th><td><xsl:value-of select="document-id[kind = 'application']/doc-number"/></td></tr>
      <xsl:if test="document-id[kind = 'publication']">
        <tr><th><xsl:value-of select="$lPublication"/></th><td><xsl:value-of select="document-id[kind = 'publication']/doc-number"/></td></tr>
      </xsl:if>
      <tr><th><xsl:value-of select="$lFileReference"/></th><td><xsl:value-of select="file-reference-id"/></td></tr>
      <tr><th><xsl:value-of select="$lOwner"/></th><td><xsl:value-of select="owner"/></td></tr>
    </table>
    <xsl:if test="fee">
      <table class="fees">
        <!-- The same columns in every payment's table. -->
        <col style="width: 7%"/>
        <col style="width: 37%"/>
        <col style="width: 12%"/>
        <col style="width: 8%"/>
        <col style="width: 12%"/>
        <col style="width: 10%"/>
        <col style="width: 14%"/>
        <tr>
          <th><xsl:value-of select="$lFeeCode"/></th>
          <th><xsl:value-of select="$lDescription"/></th>
          <th class="number"><xsl:value-of select="$lAmount"/></th>
          <th class="number"><xsl:value-of select="$lQuantity"/></th>
          <th class="number"><xsl:value-of select="$lFeeTotal"/></th>
          <th><xsl:value-of select="$lDueDate"/></th>
          <th><xsl:value-of select="$lCountries"/></th>
        </tr>
        <xsl:apply-templates select="fee"/>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template match="fee">
    <tr>
      <td><xsl:value-of select="type-of-fee"/></td>
      <td><xsl:call-template name="description"/></td>
      <td class="number">
        <xsl:call-template name="money"><xsl:with-param name="amount" select="fee-sub-amount"/></xsl:call-template>
      </td>
      <td class="number"><xsl:value-of select="fee-factor"/></td>
      <td class="number">
        <xsl:call-template name="money"><xsl:with-param name="amount" select="fee-total-amount"/></xsl:call-template>
      </td>
      <td><xsl:value-of select="fee-date-due"/></td>
      <td>
        <xsl:for-each select="country">
          <xsl:if test="position() > 1">, </xsl:if>
          <xsl:value-of select="."/>
        </xsl:for-each>
      </td>
    </tr>
  </xsl:template>

  <!-- The template's fees by code, looked up for every fee of the batch. -->
  <xsl:key name="kTemplateFee" match="/fees/fee" use="type-of-fee"/>

  <!-- The template fee of this fee's code whose amount per unit is the same
       (either decimal separator), else the first fee of that code. -->
  <xsl:template name="description">
    <xsl:variable name="code" select="string(type-of-fee)"/>
    <xsl:variable name="amount" select="translate(fee-sub-amount, ',', '.')"/>
    <!-- key() looks in the document of the context node: the template's. -->
    <xsl:for-each select="$vTemplateFees[1]">
      <xsl:variable name="sameCode" select="key('kTemplateFee', $code)"/>
      <xsl:variable name="sameAmount" select="$sameCode[translate(fee-sub-amount, ',', '.') = $amount]"/>
      <xsl:choose>
        <xsl:when test="$sameAmount">
          <xsl:value-of select="$sameAmount[1]/text"/>
        </xsl:when>
        <xsl:otherwise>
          <xsl:value-of select="$sameCode[1]/text"/>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:for-each>
  </xsl:template>

</xsl:stylesheet>

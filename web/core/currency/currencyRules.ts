// Business currency: symbols, the starting currency, amount formatting and conversion from US dollars.

export const currencySymbols: Record<string, string> = {
  USD: '$',
  EUR: '€',
  GBP: '£',
  PKR: 'Rs',
  INR: '₹',
  AED: 'د.إ',
  SAR: '﷼',
  BDT: '৳',
  CAD: 'C$',
  AUD: 'A$',
  NZD: 'NZ$',
  SGD: 'S$',
  MYR: 'RM',
  THB: '฿',
  JPY: '¥',
  CNY: '¥',
  KRW: '₩',
  TRY: '₺',
  ZAR: 'R',
  NGN: '₦',
}

/** The currency of a country, for settings that name a country but no currency. */
export const countryCurrencies: Record<string, string> = {
  Pakistan: 'PKR',
  India: 'INR',
  Bangladesh: 'BDT',
  'United States': 'USD',
  Canada: 'CAD',
  'United Kingdom': 'GBP',
  Germany: 'EUR',
  France: 'EUR',
  Italy: 'EUR',
  Spain: 'EUR',
  Netherlands: 'EUR',
  UAE: 'AED',
  'United Arab Emirates': 'AED',
  'Saudi Arabia': 'SAR',
  Australia: 'AUD',
  'New Zealand': 'NZD',
  Singapore: 'SGD',
  Malaysia: 'MYR',
  Thailand: 'THB',
  Japan: 'JPY',
  China: 'CNY',
  'South Korea': 'KRW',
  Turkey: 'TRY',
  'South Africa': 'ZAR',
  Nigeria: 'NGN',
}

/** Units of each currency per US dollar. */
export type UsdRates = Record<string, number>

/** An amount as pages hand it over: a number, now and then a numeric text, or nothing. */
export type Amount = number | string | null | undefined

const own = (table: Record<string, string>, key: string | null | undefined): string | undefined =>
  key && Object.prototype.hasOwnProperty.call(table, key) ? table[key] : undefined

/** The display symbol; a code without one shows as the code and a space. */
export function currencySymbol(currency: string): string {
  return own(currencySymbols, currency) ?? `${currency} `
}

/** Before the settings arrive: the user's currency, else the last one stored, else US dollars. */
export function startingCurrency(userCurrency: string | null | undefined, storedCurrency: string | null | undefined): string {
  return userCurrency || storedCurrency || 'USD'
}

export interface CurrencySettings {
  currency?: string | null
  country?: string | null
  invoiceTerms?: string | null
}

/** The currency the business settings give: their own, else their country's, else US dollars. */
export function currencyFromSettings(settings: CurrencySettings): string {
  return settings.currency || own(countryCurrencies, settings.country) || 'USD'
}

/** The invoice terms after a settings load: unchanged unless the answer carries the member. */
export function invoiceTermsFromSettings(settings: CurrencySettings, previous: string): string {
  return 'invoiceTerms' in settings ? (settings.invoiceTerms ?? '') : previous
}

const grouped = new Intl.NumberFormat('en-US', { minimumFractionDigits: 2, maximumFractionDigits: 2 })

/**
 * The amount in the currency: symbol and US-English figure with two decimals ("Rs1,234.50", "$-5.00");
 * "—" when there is no amount. A numeric text is shown as it is.
 */
export function fmt(amount: Amount, currency: string): string {
  if (amount === null || amount === undefined) return '—'
  const symbol = currencySymbol(currency)
  if (typeof amount === 'string' && amount !== '') return symbol + amount
  return symbol + grouped.format(Number(amount) || 0)
}

/** The rate of the currency when the rates hold a usable one. */
export function usdRate(currency: string, rates: UsdRates | null | undefined): number | null {
  if (currency === 'USD') return 1
  const rate = rates && Object.prototype.hasOwnProperty.call(rates, currency) ? rates[currency] : undefined
  return typeof rate === 'number' && Number.isFinite(rate) && rate > 0 ? rate : null
}

export interface ConvertedAmount {
  amount: number
  /** The currency the amount is in: the business currency, or US dollars while its rate is unknown. */
  currency: string
}

/**
 * A US-dollar amount in the business currency. While the rate is unknown (not loaded yet, or the rate
 * service failed) the amount stays in US dollars and says so.
 */
export function convertFromUSD(amount: number, currency: string, rates: UsdRates | null | undefined): ConvertedAmount {
  const rate = usdRate(currency, rates)
  return rate === null ? { amount, currency: 'USD' } : { amount: amount * rate, currency }
}

/** A US-dollar amount shown in the business currency, or in US dollars while the rate is unknown. */
export function fmtFromUSD(amount: Amount, currency: string, rates: UsdRates | null | undefined): string {
  if (amount === null || amount === undefined) return '—'
  const converted = convertFromUSD(Number(amount) || 0, currency, rates)
  return fmt(converted.amount, converted.currency)
}

/** The formatter used outside a currency context: dollars, two decimals, no grouping. */
export function fmtDefault(amount: Amount): string {
  if (amount === null || amount === undefined) return '—'
  return '$' + (Number(amount) || 0).toFixed(2)
}

// The exchange-rate request: latest rates against the US dollar, from the rate service (a build setting).
import { ratesServiceUrl } from '@core/config'

export type UsdRates = Record<string, number>

export const usdRatesUrl = `${ratesServiceUrl}/v6/latest/USD`

/** Units of each currency per US dollar, or null on any failure (written to the console). */
export async function fetchUsdRates(): Promise<UsdRates | null> {
  try {
    const response = await fetch(usdRatesUrl)
    if (!response.ok) throw new Error('Failed to fetch rates')
    const body = (await response.json()) as { rates?: unknown }
    if (!body || typeof body.rates !== 'object' || body.rates === null) throw new Error('Failed to fetch rates')
    return body.rates as UsdRates
  } catch (error) {
    console.error('Currency conversion error:', error)
    return null
  }
}

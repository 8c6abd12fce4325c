// The currency context: the business currency, its symbol, invoice terms and the US-dollar rates.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react'
import { apiFetch } from '@core/api'
import { selectUser } from '@core/auth/authSlice'
import { selectActiveBranch } from '@core/branchSlice'
import { fetchUsdRates } from '@core/rates'
import { STORAGE_KEYS } from '@core/session'
import { useAppSelector } from '@core/store'
import {
  convertFromUSD as convert,
  currencyFromSettings,
  currencySymbol,
  fmt as format,
  fmtDefault,
  fmtFromUSD as formatFromUSD,
  invoiceTermsFromSettings,
  startingCurrency,
  type Amount,
  type CurrencySettings,
  type UsdRates,
} from '@core/currency/currencyRules'

export interface CurrencyContextValue {
  currency: string
  symbol: string
  invoiceTerms: string
  fmt: (amount: Amount) => string
  /** A US-dollar amount in `convertedCurrency`. */
  convertFromUSD: (amount: number) => number
  /** The currency of convertFromUSD's results: the business currency once its rate is known, else "USD". */
  convertedCurrency: string
  fmtFromUSD: (amount: Amount) => string
  rates: UsdRates | null
  refreshCurrency: () => Promise<void>
}

const outsideProvider: CurrencyContextValue = {
  currency: 'USD',
  symbol: '$',
  invoiceTerms: '',
  fmt: fmtDefault,
  convertFromUSD: (amount) => amount,
  convertedCurrency: 'USD',
  fmtFromUSD: fmtDefault,
  rates: null,
  refreshCurrency: async () => {},
}

const CurrencyContext = createContext<CurrencyContextValue>(outsideProvider)

// The roles that work inside no business of their own.
const WITHOUT_BUSINESS: readonly string[] = ['super-admin', 'support-staff', 'project-client', 'affiliate']
const readsBusinessSettings = (role: string | null | undefined) => !!role && !WITHOUT_BUSINESS.includes(role)

function readStoredCurrency(): string | null {
  try {
    return localStorage.getItem(STORAGE_KEYS.currency)
  } catch {
    return null
  }
}

function storeCurrency(currency: string): void {
  try {
    localStorage.setItem(STORAGE_KEYS.currency, currency)
  } catch {
    // storage unavailable: the currency is simply not remembered
  }
}

export function CurrencyProvider({ children }: { children: ReactNode }) {
  const user = useAppSelector(selectUser)
  const activeBranch = useAppSelector(selectActiveBranch)
  const [currency, setCurrency] = useState(() => startingCurrency(user?.currency, readStoredCurrency()))
  const [invoiceTerms, setInvoiceTerms] = useState('')
  const [rates, setRates] = useState<UsdRates | null>(null)

  // Answers of a superseded load (another user or branch) are dropped.
  const loadId = useRef(0)
  const mounted = useRef(true)
  useEffect(() => {
    mounted.current = true
    return () => {
      mounted.current = false
    }
  }, [])

  const userCurrency = user?.currency
  useEffect(() => {
    if (!userCurrency) return
    setCurrency(userCurrency)
    storeCurrency(userCurrency)
  }, [userCurrency])

  const userId = user?.id
  const role = user?.role
  const refreshCurrency = useCallback(async () => {
    // Only the people of a business read its settings: not the platform's team, a project client or an
    // affiliate, who have none.
    if (userId === undefined || userId === null || !readsBusinessSettings(role)) return
    const id = loadId.current
    try {
      const response = await apiFetch('/admin/settings')
      if (!response.ok) return
      const body = (await response.json()) as { data?: unknown } | null
      const data = body?.data
      if (!data || typeof data !== 'object' || !mounted.current || id !== loadId.current) return
      const settings = data as CurrencySettings
      const next = currencyFromSettings(settings)
      setCurrency(next)
      storeCurrency(next)
      setInvoiceTerms((previous) => invoiceTermsFromSettings(settings, previous))
    } catch {
      // the context keeps its currency and terms
    }
  }, [userId, role])

  const branchId = activeBranch?.id
  useEffect(() => {
    const id = ++loadId.current
    void refreshCurrency()
    void fetchUsdRates().then((next) => {
      if (mounted.current && id === loadId.current) setRates(next)
    })
  }, [refreshCurrency, branchId])

  const value = useMemo<CurrencyContextValue>(
    () => ({
      currency,
      symbol: currencySymbol(currency),
      invoiceTerms,
      fmt: (amount) => format(amount, currency),
      convertFromUSD: (amount) => convert(amount, currency, rates).amount,
      convertedCurrency: convert(0, currency, rates).currency,
      fmtFromUSD: (amount) => formatFromUSD(amount, currency, rates),
      rates,
      refreshCurrency,
    }),
    [currency, invoiceTerms, rates, refreshCurrency],
  )

  return <CurrencyContext.Provider value={value}>{children}</CurrencyContext.Provider>
}

export function useCurrency(): CurrencyContextValue {
  return useContext(CurrencyContext)
}

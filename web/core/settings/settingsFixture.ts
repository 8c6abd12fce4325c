// A settings record for the tests of this folder.
import type { BusinessSettings } from './settingsSlice'

export const sampleSettings: BusinessSettings = {
  name: 'Demo Business',
  ownerName: 'Demo Owner',
  email: 'owner@demo.test',
  phone: '+12025550100',
  country: 'United States',
  address: '1 Main St',
  logoUrl: null,
  registrationNumber: null,
  taxId: null,
  nationalId: null,
  storeId: 'ST-1',
  businessType: 'Retail Store',
  currency: 'USD',
  taxRate: 8.25,
  timezone: 'UTC',
  openingTime: '09:00',
  closingTime: null,
  invoiceTerms: 'All sales are final.',
  hasTransactions: false,
  hasHRMSActivity: false,
}

// The wording, paths and records of each lounge's set-up pages: the snooker and arcade pages are the same
// pages over their own slices.
import type { RootState } from '@core/store'
import { arcadeSetup } from './arcadeSlice'
import type { GamingSessionType, GamingTable } from './gamingRules'
import type { SetupThunks } from './setupThunks'
import { snookerSetup } from './snookerSlice'

export interface LoungeSetup {
  thunks: SetupThunks
  tables: (state: RootState) => GamingTable[]
  tablesLoading: (state: RootState) => boolean
  sessionTypes: (state: RootState) => GamingSessionType[]
  sessionTypesLoading: (state: RootState) => boolean
  actionLoading: (state: RootState) => boolean
  tablesRoute: string
  sessionTypesRoute: string
  noun: 'Table' | 'Station'
  title: string
  subtitle: string
  empty: string
  namePlaceholder?: string
  typeNamePlaceholder: string
  perGameHelp: string
}

export const snookerLounge: LoungeSetup = {
  thunks: snookerSetup,
  tables: (s) => s.admin.snooker.tables,
  tablesLoading: (s) => s.admin.snooker.tablesLoading,
  sessionTypes: (s) => s.admin.snooker.sessionTypes,
  sessionTypesLoading: (s) => s.admin.snooker.sessionTypesLoading,
  actionLoading: (s) => s.admin.snooker.actionLoading,
  tablesRoute: '/admin/snooker/tables',
  sessionTypesRoute: '/admin/snooker/session-types',
  noun: 'Table',
  title: 'Snooker Tables',
  subtitle: 'Manage your pool / snooker tables. Billing rates are configured in Session Types.',
  empty: 'No tables yet. Add your first snooker table.',
  namePlaceholder: 'e.g. Table 1',
  typeNamePlaceholder: 'e.g. Single Person, Double, Century',
  perGameHelp: 'Bill = games played × this rate',
}

export const arcadeLounge: LoungeSetup = {
  thunks: arcadeSetup,
  tables: (s) => s.admin.arcade.stations,
  tablesLoading: (s) => s.admin.arcade.stationsLoading,
  sessionTypes: (s) => s.admin.arcade.sessionTypes,
  sessionTypesLoading: (s) => s.admin.arcade.sessionTypesLoading,
  actionLoading: (s) => s.admin.arcade.actionLoading,
  tablesRoute: '/admin/arcade/stations',
  sessionTypesRoute: '/admin/arcade/session-types',
  noun: 'Station',
  title: 'Arcade Stations',
  subtitle: 'Manage your consoles / stations. Billing rates are configured in Session Types.',
  empty: 'No stations yet. Add your first arcade station.',
  typeNamePlaceholder: 'e.g. Standard Play, VR Session, Racing Sim',
  perGameHelp: 'Bill = a flat rate per session',
}

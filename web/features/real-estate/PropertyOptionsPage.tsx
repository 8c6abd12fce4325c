// "/admin/real-estate/property-options": the agency's lists of property types, purposes and furnishing
// options, one tab each, with adding, renaming and deleting.
import * as React from 'react'
import { ArrowLeftIcon, PencilIcon, PlusIcon, Trash2Icon } from 'lucide-react'
import { useNavigate } from 'react-router'
import { toast } from 'sonner'
import { useAppDispatch, useAppSelector } from '@core/store'
import { Button } from '@ui/button'
import { DataTable, type DataTableColumn } from '@ui/data-table'
import { DeleteDialog } from '@ui/delete-dialog'
import { Dialog, DialogContent, DialogFooter, DialogHeader, DialogTitle } from '@ui/dialog'
import { Input } from '@ui/input'
import { Tabs, TabsContent, TabsList, TabsTrigger } from '@ui/tabs'
import {
  createPropertyOption,
  deletePropertyOption,
  fetchPropertyOptions,
  selectOptionsActionLoading,
  selectOptionsLoading,
  selectOptionsOf,
  updatePropertyOption,
  type PropertyOption,
} from './propertyOptionsSlice'
import { kindOf, type ListType } from './propertyRules'

const tabs: { listType: ListType; label: string }[] = [
  { listType: 'property_type', label: 'Property Types' },
  { listType: 'purpose', label: 'Purpose' },
  { listType: 'furnishing', label: 'Furnishing' },
]

function OptionList({ listType }: { listType: ListType }) {
  const dispatch = useAppDispatch()
  const kind = kindOf[listType]
  const lower = kind.toLowerCase()
  const options = useAppSelector(selectOptionsOf(listType))
  const loading = useAppSelector(selectOptionsLoading)
  const busy = useAppSelector(selectOptionsActionLoading)
  const [editing, setEditing] = React.useState<PropertyOption | null>(null)
  const [formOpen, setFormOpen] = React.useState(false)
  const [name, setName] = React.useState('')
  const [removing, setRemoving] = React.useState<PropertyOption | null>(null)
  const [removeOpen, setRemoveOpen] = React.useState(false)

  React.useEffect(() => {
    void dispatch(fetchPropertyOptions(listType))
  }, [dispatch, listType])

  const open = (option: PropertyOption | null) => {
    setEditing(option)
    setName(option?.name ?? '')
    setFormOpen(true)
  }

  const save = async () => {
    const text = name.trim()
    if (!text || busy) return
    const result = editing
      ? await dispatch(updatePropertyOption({ id: editing.id, name: text }))
      : await dispatch(createPropertyOption({ listType, name: text }))
    if (result.meta.requestStatus === 'fulfilled') {
      toast.success(`${kind} ${editing ? 'updated' : 'added'}`)
      setFormOpen(false)
    } else {
      toast.error(`Failed to save ${lower}`)
    }
  }

  const confirmDelete = async () => {
    if (!removing) return
    const result = await dispatch(deletePropertyOption({ id: removing.id, listType }))
    setRemoveOpen(false)
    if (deletePropertyOption.fulfilled.match(result)) toast.success(`${kind} deleted`)
    else toast.error(`Failed to delete ${lower}`)
  }

  const columns: DataTableColumn<PropertyOption>[] = [
    { header: kind, render: (o) => <span className="font-medium text-foreground">{o.name}</span> },
    {
      header: 'Actions',
      className: 'w-28 text-right',
      render: (o) => (
        <div className="flex justify-end gap-1">
          <Button variant="ghost" size="icon" aria-label={`Edit ${o.name}`} onClick={() => open(o)}>
            <PencilIcon />
          </Button>
          <Button
            variant="ghost"
            size="icon"
            aria-label={`Delete ${o.name}`}
            onClick={() => {
              setRemoving(o)
              setRemoveOpen(true)
            }}
          >
            <Trash2Icon className="text-red-600" />
          </Button>
        </div>
      ),
    },
  ]

  return (
    <div className="space-y-4">
      <div className="flex justify-end">
        <Button onClick={() => open(null)}>
          <PlusIcon /> Add {kind}
        </Button>
      </div>
      <div className="rounded-lg border border-border bg-card">
        <DataTable
          columns={columns}
          data={options}
          loading={loading && options.length === 0}
          emptyMessage={`No ${lower} options yet.`}
          keyExtractor={(o) => o.id}
        />
      </div>

      <Dialog open={formOpen} onOpenChange={setFormOpen}>
        <DialogContent className="sm:max-w-sm">
          <DialogHeader>
            <DialogTitle>
              {editing ? 'Edit' : 'Add'} {kind}
            </DialogTitle>
          </DialogHeader>
          <Input
            autoFocus
            aria-label={kind}
            placeholder={`e.g. ${kind}`}
            value={name}
            onChange={(e) => setName(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') {
                e.preventDefault()
                void save()
              }
            }}
          />
          <DialogFooter>
            <Button variant="outline" onClick={() => setFormOpen(false)}>
              Cancel
            </Button>
            <Button disabled={busy || !name.trim()} onClick={() => void save()}>
              {editing ? 'Save' : 'Add'}
            </Button>
          </DialogFooter>
        </DialogContent>
      </Dialog>
      <DeleteDialog
        open={removeOpen}
        onOpenChange={setRemoveOpen}
        onConfirm={() => void confirmDelete()}
        loading={busy}
        title={`Delete ${kind}`}
        description={`Delete "${removing?.name ?? ''}"? Existing properties/units keep their current value.`}
      />
    </div>
  )
}

export default function PropertyOptionsPage() {
  const navigate = useNavigate()
  return (
    <div className="space-y-6 p-6">
      <div className="flex items-start gap-3">
        <Button variant="ghost" size="icon" aria-label="Back" onClick={() => void navigate(-1)}>
          <ArrowLeftIcon />
        </Button>
        <div>
          <h1 className="text-2xl font-semibold text-foreground">Property Options</h1>
          <p className="text-sm text-muted-foreground">
            Manage the Property Type, Purpose, and Furnishing dropdowns shown when adding a property or unit
          </p>
        </div>
      </div>
      <Tabs defaultValue="property_type">
        <TabsList>
          {tabs.map((t) => (
            <TabsTrigger key={t.listType} value={t.listType}>
              {t.label}
            </TabsTrigger>
          ))}
        </TabsList>
        {tabs.map((t) => (
          <TabsContent key={t.listType} value={t.listType}>
            <OptionList listType={t.listType} />
          </TabsContent>
        ))}
      </Tabs>
    </div>
  )
}
